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
    constexpr size_t kAllowance = size_t{32} << 20;
    constexpr size_t kGreatestRatio = 2000;
    return std::min(kMaxEncodedSize, kAllowance + size * kGreatestRatio);
}

size_t checked(size_t result, const char* failure)
{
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
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_checksumFlag, 1);
    QByteArray frame(static_cast<int>(ZSTD_compressBound(content.size())), Qt::Uninitialized);
    const size_t size = ZSTD_compress2(context.get(), frame.data(), frame.size(), content.data(), content.size());
    frame.resize(static_cast<int>(checked(size, "the model cannot be compressed")));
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

QByteArray decompressed(const QByteArray& frame)
{
    constexpr char kDamaged[] = "the model is damaged";
    if (!isFrameWithChecksum(frame))
        fail(QStringLiteral("it is no model file"));
    const size_t frameSize = checked(ZSTD_findFrameCompressedSize(frame.data(), frame.size()), kDamaged);
    const unsigned long long size = ZSTD_getFrameContentSize(frame.data(), frame.size());
    if (frameSize != static_cast<size_t>(frame.size()) || size > contentLimit(frameSize))
        fail(QStringLiteral("%1: its size is wrong").arg(QLatin1String(kDamaged)));
    QByteArray content(static_cast<int>(size), Qt::Uninitialized);
    checked(ZSTD_decompress(content.data(), content.size(), frame.data(), frame.size()), kDamaged);
    return content;
}

void readInto(const VelaModel& model, const QByteArray& bytes)
{
    const QByteArray content = decompressed(bytes);
    const Locked data(model.data());
    if (!data->databases.empty())
        fail(QStringLiteral("a file can be loaded only into a model without databases"));
    decodeModel(*data, content);
}

template <typename Action>
void namingFile(const QString& path, Action&& action)
{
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
    namingFile(path, [&] { writeFile(path, toBytes(model)); });
}

VelaModel VelaModelFile::load(const QString& path)
{
    VelaModel model = VelaModel::create();
    loadInto(model, path);
    return model;
}

void VelaModelFile::loadInto(const VelaModel& model, const QString& path)
{
    namingFile(path, [&] { readInto(model, readFile(path)); });
}
