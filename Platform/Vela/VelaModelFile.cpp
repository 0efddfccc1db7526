/*
 * Turns a model into a compressed, checksummed frame and back. Saving encodes, compresses and then
 * writes; loading checks the frame's header and sizes, unpacks it and decodes it into a model
 * without databases. The search for a database name makes the same checks but unpacks piece by
 * piece, so that it can stop early. The functions that take a path run inside namingFile(), which
 * decides how a failure is reported.
 */
#include "VelaModelFile.h"

#include "Handles.h"
#include "ModelCodec.h"
#include "NimbException.h"
#include "NimbFileUtils.h"

#include <zstd.h>

using namespace vela;

namespace {

constexpr int kCompressionLevel = 1;

/// What a file of `size` bytes may unpack to: far beyond any real model, yet a small file cannot claim much memory.
size_t contentLimit(size_t size)
{
    // The allowance lets small, very repetitive models through. A frame of 10,000 bytes may hold
    // 33,554,432 + 20,000,000 = 53,554,432 bytes, unless kMaxEncodedSize is lower.
    constexpr size_t kAllowance = size_t{32} << 20;
    constexpr size_t kGreatestRatio = 2000;
    return std::min(kMaxEncodedSize, kAllowance + size * kGreatestRatio);
}

size_t checked(size_t result, const char* failure)
{
    // zstd returns sizes and error codes in the same type, so a result must pass through here
    // before it is used as a size.
    if (ZSTD_isError(result))
        fail(QStringLiteral("%1: %2").arg(QLatin1String(failure), QLatin1String(ZSTD_getErrorName(result))));
    return result;
}

QByteArray compressed(const QByteArray& content)
{
    const std::unique_ptr<ZSTD_CCtx, decltype(&ZSTD_freeCCtx)> context(ZSTD_createCCtx(), ZSTD_freeCCtx);
    if (!context)
        throw std::bad_alloc();
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_compressionLevel, kCompressionLevel);
    // Required for reading back: isFrameWithChecksum() refuses a frame without it.
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_checksumFlag, 1);
    // Room for the worst case, cut down to the real size after compressing.
    QByteArray frame(static_cast<int>(ZSTD_compressBound(content.size())), Qt::Uninitialized);
    const size_t size = ZSTD_compress2(context.get(), frame.data(), frame.size(), content.data(), content.size());
    frame.resize(static_cast<int>(checked(size, "the model cannot be compressed")));
    // The same limit as in contentSizeOf(), so a model that could not be loaded again is refused
    // before it is written.
    if (static_cast<size_t>(content.size()) > contentLimit(frame.size()))
        fail(QStringLiteral("the model is too large for a file"));
    return frame;
}

bool isFrameWithChecksum(const QByteArray& frame)
{
    constexpr int kDescriptorOffset = 4;
    constexpr char kChecksumBit = 0x04;
    return frame.startsWith("\x28\xB5\x2F\xFD") && frame.size() > kDescriptorOffset &&
           (frame[kDescriptorOffset] & kChecksumBit) != 0;
}

constexpr char kDamaged[] = "the model is damaged";

/// The size that the frame says its content has, once it is known to be one whole frame of a model file.
size_t contentSizeOf(const QByteArray& frame)
{
    if (!isFrameWithChecksum(frame))
        fail(QStringLiteral("it is no model file"));
    // Finds where the first frame ends. If that is not the end of the bytes, something follows the
    // frame, and the test below refuses it.
    const size_t frameSize = checked(ZSTD_findFrameCompressedSize(frame.data(), frame.size()), kDamaged);
    // For an unknown size or a bad header zstd returns values at the very top of the range, so the
    // comparison with the limit catches these too.
    const unsigned long long size = ZSTD_getFrameContentSize(frame.data(), frame.size());
    if (frameSize != static_cast<size_t>(frame.size()) || size > contentLimit(frameSize))
        fail(QStringLiteral("%1: its size is wrong").arg(QLatin1String(kDamaged)));
    return size;
}

QByteArray decompressed(const QByteArray& frame)
{
    QByteArray content(static_cast<int>(contentSizeOf(frame)), Qt::Uninitialized);
    checked(ZSTD_decompress(content.data(), content.size(), frame.data(), frame.size()), kDamaged);
    return content;
}

/// The content of a frame, unpacked a piece at a time into one buffer, which each piece reuses.
class UnpackedPieces : public CborPieces
{
public:
    // The input points into the frame without copying it, so the frame must outlive this object.
    explicit UnpackedPieces(const QByteArray& frame)
        : m_left(contentSizeOf(frame)), m_input{frame.data(), static_cast<size_t>(frame.size()), 0},
          m_buffer(ZSTD_DStreamOutSize())
    {
        if (!m_context)
            throw std::bad_alloc();
    }

    // The view is good until the next call, which overwrites the buffer. An empty view means the
    // end of the content.
    std::string_view next() override
    {
        ZSTD_outBuffer output{m_buffer.data(), m_buffer.size(), 0};
        // Once all of the frame has gone in, the context may still hold content that a full buffer left out.
        while (output.pos == 0 && !m_isDone) {
            // Taken before the call, which moves the position. Only a call that had no input left
            // and gave no output proves that the frame is cut short.
            const bool wasAllIn = m_input.pos == m_input.size;
            m_isDone = checked(ZSTD_decompressStream(m_context.get(), &output, &m_input), kDamaged) == 0;
            if (!m_isDone && wasAllIn && output.pos == 0)
                fail(QStringLiteral("%1: it is cut short").arg(QLatin1String(kDamaged)));
        }
        // The frame may not give more than it said that it holds.
        if (output.pos > m_left)
            fail(QStringLiteral("%1: its size is wrong").arg(QLatin1String(kDamaged)));
        // Cannot wrap round, thanks to the test above. With 10 bytes announced, a piece of 6
        // leaves 4, and a following piece of 5 fails.
        m_left -= output.pos;
        return {m_buffer.data(), output.pos};
    }

private:
    std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)> m_context{ZSTD_createDCtx(), ZSTD_freeDCtx};
    size_t m_left;
    ZSTD_inBuffer m_input;
    bool m_isDone = false;
    std::vector<char> m_buffer;
};

void readInto(const VelaModel& model, const QByteArray& bytes)
{
    // Unpacked before the model is locked, so a damaged frame leaves the model untouched.
    const QByteArray content = decompressed(bytes);
    const Locked data(model.data());
    if (!data->databases.empty())
        fail(QStringLiteral("a file can be loaded only into a model without databases"));
    decodeModel(*data, content);
}

template <typename Action>
void namingFile(const QString& path, Action&& action)
{
    // What a handler here throws is not caught by the ones beside it, so the path is not put in
    // front of a message twice.
    try {
        action();
    } catch (const NimbWriteFailure&) {
        throw; // the disk's, not the model's
    } catch (const NimbException& exception) {
        fail(exception.message());
    } catch (const VelaException& exception) {
        fail(QStringLiteral("%1: %2").arg(normalizedPath(path), exception.message()));
    }
}

} // namespace

QByteArray VelaModelFile::toBytes(const VelaModel& model)
{
    const QByteArray content = encodeModel(*Locked(model.data()));
    return compressed(content);
}

VelaModel VelaModelFile::fromBytes(const QByteArray& bytes)
{
    VelaModel model = VelaModel::create();
    readInto(model, bytes);
    return model;
}

void VelaModelFile::save(const VelaModel& model, const QString& path)
{
    // The bytes are complete before writeFile() starts, so a model that cannot be encoded leaves
    // the file alone.
    namingFile(path, [&] { writeFile(path, toBytes(model)); });
}

VelaModel VelaModelFile::load(const QString& path)
{
    VelaModel model = VelaModel::create();
    // Already names the file in its failures. A model filled only in part is dropped when this
    // throws.
    loadInto(model, path);
    return model;
}

void VelaModelFile::loadInto(const VelaModel& model, const QString& path)
{
    namingFile(path, [&] { readInto(model, readFile(path)); });
}

bool VelaModelFile::holdsDatabase(const QString& path, const QString& name)
{
    bool holds = false;
    namingFile(path, [&] { holds = holdsDatabase(readFile(path), name); });
    return holds;
}

bool VelaModelFile::holdsDatabase(const QByteArray& bytes, const QString& name)
{
    UnpackedPieces pieces(bytes);
    // Qualified, because the plain name would find the members of this class instead.
    return vela::holdsDatabase(pieces, name);
}
