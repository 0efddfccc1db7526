/*
 * Writes zip packages and unpacks them through libzip, holding the whole archive in memory.
 * Reading goes through a Reader, which checks the complete list of entries in its constructor, so
 * extract() and readItem() touch no content until the list has passed; they then read the listed
 * files one by one. Saving applies its own checks of names, depth and sizes, builds the archive in
 * a memory source and hands the finished bytes to a durable write as its last step. Both sides
 * work from the process-wide limits, which a mutex guards, and both report trouble as exceptions
 * that name the package.
 */
#include "NimbZipFile.h"

#include "NimbException.h"
#include "NimbFileUtils.h"
#include "NimbIniFile.h"
#include "NimbLocale.h"
#include "NimbReversed.h"

#include <QDir>
#include <QSet>

#include <zip.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

// Guards currentLimits, which is copied out and in whole, so that no thread sees limits that are
// half replaced. A Reader keeps the copy it took at its start, and a later setLimits() does not
// change the bounds of a package that is being read.
std::mutex limitsMutex;
NimbZipFile::Limits currentLimits;

constexpr zip_uint32_t kFileTypeMask = 0170000;
constexpr zip_uint32_t kRegularFile = 0100000;
constexpr zip_uint32_t kFolder = 0040000;
constexpr char kZstdMagic[] = "\x28\xB5\x2F\xFD";

using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;
using Source = std::unique_ptr<zip_source_t, decltype(&zip_source_free)>;

// The error number is 0 because the fault lies in the package and not in a system call. `code` is
// what lets a caller tell a wrong password from the other failures, and `entry` names the culprit
// where there is one.
NimbException failure(const QString& package, const QString& cause, int code = NimbException::kOrdinaryFailure,
                      const QString& entry = {})
{
    return NimbException(package + QStringLiteral(": ") + cause,
                         {.role = NimbFileRole::Input, .file = package, .entry = entry, .cause = cause, .error = 0},
                         code);
}

/// The package that is being written cannot be, for `cause`.
NimbException packingFailure(const QString& package, const QString& cause)
{
    return NimbException(
        package + QStringLiteral(": ") + cause,
        {.role = NimbFileRole::Output, .file = package, .entry = {}, .cause = cause, .error = 0, .writing = true});
}

NimbException packingFailure(const QString& package, zip_error_t* error)
{
    return packingFailure(package, QString::fromUtf8(zip_error_strerror(error)));
}

QString tooManyEntries(qint64 count, int bound)
{
    return QStringLiteral("the package has too many entries: %1, where this kind of project may hold %2")
        .arg(count)
        .arg(bound);
}

/// An entry's name as a message shows it: on one line, and cut short when it is longer than a line.
QString shownName(const QString& name)
{
    // Line breaks and runs of blanks become single spaces first, so the bound counts what is
    // shown: a name of 200 characters comes out as its first 80 and the ellipsis.
    constexpr int kLongest = 80;
    const QString line = name.simplified();
    return line.size() <= kLongest ? line : line.left(kLongest) + QStringLiteral("…");
}

/// Whether a failure to unpack an entry lies in its name, which the folder cannot hold as it stands, rather than in
/// the folder's disk.
bool liesInTheName(int error)
{
    // For example, a name longer than the file system takes gives ENAMETOOLONG, and an entry "a/b"
    // after a file "a" gives ENOTDIR. A full disk gives ENOSPC, which is not listed and so stays a
    // failure of the folder.
    return error == ENAMETOOLONG || error == EEXIST || error == ENOTDIR || error == EISDIR || error == EILSEQ ||
           error == EINVAL;
}

NimbException failure(const QString& package, zip_error_t* error)
{
    // A password that is missing and one that is wrong get the same code, so a caller needs one
    // test to know that it should ask for a password. Any other libzip error is told in the
    // library's own words.
    const int code = zip_error_code_zip(error);
    if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD)
        return failure(package, QStringLiteral("the password is missing or wrong"), NimbZipFile::kWrongPassword);
    return failure(package, QStringLiteral("not a sound package: ") + QString::fromUtf8(zip_error_strerror(error)));
}

/// Opens an archive on memory. The archive and the returned source each hold a reference to the bytes' source.
std::pair<Archive, Source> openInMemory(const QString& package, const QByteArray& bytes, int flags)
{
    zip_error_t error;
    zip_error_init(&error);
    // The error may own a text that libzip allocated. It is released on every way out, and only
    // after failure() has copied the text into the exception.
    const std::unique_ptr<zip_error_t, decltype(&zip_error_fini)> errorOwner(&error, zip_error_fini);
    // The 0 tells libzip not to free the buffer, and it makes no copy either: `bytes` must outlive
    // both the archive and the source.
    Source source(zip_source_buffer_create(bytes.constData(), bytes.size(), 0, &error), zip_source_free);
    Archive archive(source ? zip_open_from_source(source.get(), flags, &error) : nullptr, zip_discard);
    if (!archive)
        throw failure(package, &error);
    // A successful open takes over the one reference that there was, so a second is added for the
    // returned Source. Without it the two owners would release the same reference. After a failed
    // open the reference is still ours, and `source` frees it during the throw.
    zip_source_keep(source.get());
    return {std::move(archive), std::move(source)};
}

/// The folders that the entry `name` lies in, one in the other.
int depthOf(const QString& name)
{
    // "a/b/c.ini" gives 2. A folder's name must come without its closing slash, or it would count
    // as one level deeper.
    return static_cast<int>(name.count(u'/'));
}

QString tooDeep(const QString& name, int bound)
{
    return QStringLiteral("lies %1 folders deep, where a project's files lie at most %2").arg(depthOf(name)).arg(bound);
}

bool staysInside(const QString& name)
{
    // Judged by the parts alone, without resolving them, so "a/../b" is refused although it would
    // end up inside. An absolute "/x" and a doubled "a//b" both yield an empty part, as does an
    // empty name; the colon rules out drive names such as "C:/x".
    const QStringList parts = name.split(u'/');
    return !name.contains(u':') && !parts.contains(QString()) && !parts.contains(QStringLiteral(".")) &&
           !parts.contains(QStringLiteral(".."));
}

/// Asked beforehand, because libzip 1.7 leaks when it finds this out itself.
bool isReadable(const zip_stat_t& stat)
{
    // The 0 asks whether this build of libzip can unpack and decrypt the method, not whether it
    // can produce it.
    return zip_compression_method_supported(stat.comp_method, 0) != 0 &&
           zip_encryption_method_supported(stat.encryption_method, 0) != 0;
}

/// A package opened for reading, whose list of entries has been checked.
class Reader
{
public:
    struct Entry
    {
        QString name;
        zip_uint64_t index;
        qint64 size;
    };

    Reader(const QString& path, const QString& password, std::optional<int> entries = {})
        : m_path(path), m_limits(NimbZipFile::limits()), m_password(systemBytes(password))
    {
        // A caller can only lower the bound: with a limit of 100000, 50 gives 50, while 200000 or
        // no value leaves 100000.
        m_limits.entries = std::min(m_limits.entries, entries.value_or(m_limits.entries));
        // Asked of the file system before the read, so that an oversized file is never loaded into
        // memory.
        if (fileSize(path) > m_limits.packageSize)
            throw failure(path, QStringLiteral("the package is larger than a project can be"));
        m_bytes = readInputFile(path);
        if (m_bytes.isEmpty())
            throw failure(path, QStringLiteral("the file is empty"));
        // ZIP_CHECKCONS makes libzip compare the central directory with the entries' own headers
        // and refuse a package where they disagree. The source that comes back with the archive is
        // dropped here; the archive's own reference keeps the bytes' source alive.
        m_archive = openInMemory(path, m_bytes, ZIP_RDONLY | ZIP_CHECKCONS).first;
        listEntries();
    }

    const QList<Entry>& entries() const { return m_entries; }

    /// Hands the content to `sink` piece by piece.
    template <typename Sink>
    void read(const Entry& entry, Sink&& sink) const
    {
        // Null rather than an empty text means that no password was given, so an encrypted entry
        // fails with ZIP_ER_NOPASSWD, which failure() turns into kWrongPassword.
        const char* password = m_password.isEmpty() ? nullptr : m_password.constData();
        const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(
            zip_fopen_index_encrypted(m_archive.get(), entry.index, 0, password), zip_fclose);
        if (!file)
            throw failure(m_path, zip_get_error(m_archive.get()));

        // The stated size is not trusted, and the checksum is only compared by the read that meets the end.
        std::unique_ptr<char[]> chunk(new char[kChunkSize]);
        qint64 done = 0;
        zip_int64_t count = 0;
        // The loop has to go on until a read returns 0, even when all stated bytes have come. An
        // entry of 100000 bytes arrives as 65536 and 34464, and the third read, which returns 0,
        // is the one that compares the checksum.
        while ((count = zip_fread(file.get(), chunk.get(), kChunkSize)) > 0) {
            // Checked before the piece is handed on, so `sink` never gets more than the stated
            // size. If that same entry yields 65536 bytes twice, the sum is 131072, the second
            // piece is dropped and the entry is refused below.
            if ((done += count) > entry.size)
                break;
            sink(chunk.get(), static_cast<qint64>(count));
        }
        if (count < 0)
            throw failure(m_path, zip_file_get_error(file.get()));
        // Catches both directions: content that ended early, and content that broke off the loop
        // by running over.
        if (done != entry.size)
            throw refusal(entry.name, "does not have its stated size");
    }

    QByteArray read(const Entry& entry) const
    {
        QByteArray content;
        read(entry, [&](const char* data, qint64 size) { content.append(data, static_cast<int>(size)); });
        return content;
    }

private:
    NimbException refusal(const QString& name, const QString& reason) const
    {
        return failure(m_path, QStringLiteral("the entry \"%1\" %2").arg(shownName(name), reason),
                       NimbException::kOrdinaryFailure, name);
    }
    NimbException refusal(const QString& name, const char* reason) const
    {
        return refusal(name, QString::fromUtf8(reason));
    }

    bool isFileOrFolder(zip_uint64_t index) const
    {
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(m_archive.get(), index, 0, &system, &attributes);
        // Packages made on Unix keep the file's mode in the upper 16 bits. A mode of 0100644 masks
        // to 0100000, a regular file, and a symbolic link's 0120777 to 0120000, which is refused.
        // A type of 0 says nothing about the kind and passes.
        const zip_uint32_t type = (attributes >> 16) & kFileTypeMask;
        return system != ZIP_OPSYS_UNIX || type == 0 || type == kRegularFile || type == kFolder;
    }

    void listEntries()
    {
        const zip_int64_t count = zip_get_num_entries(m_archive.get(), 0);
        // Comes before the loop, so that a huge list costs no time and no memory for names.
        if (count > m_limits.entries)
            throw failure(m_path, tooManyEntries(count, m_limits.entries));
        QSet<QString> seen;
        zip_uint64_t total = 0;
        QStringList plain;
        QStringList encrypted;
        for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
            zip_stat_t stat;
            // ZIP_FL_ENC_RAW gives the name's bytes as they are stored; libzip would otherwise
            // guess an encoding and convert them. They are read as UTF-8 here.
            if (zip_stat_index(m_archive.get(), index, ZIP_FL_ENC_RAW, &stat) != 0)
                throw failure(m_path, zip_get_error(m_archive.get()));
            // Backslashes become slashes before any check, so that "..\x" is judged as "../x", and
            // the name that is checked is the one that extract() later uses.
            const QString name = QString::fromUtf8(stat.name).replace(u'\\', u'/');
            const bool isFolder = name.endsWith(u'/');
            // The closing slash of a folder would leave an empty part at the end, and
            // staysInside() would refuse every folder entry.
            const QString path = isFolder ? name.chopped(1) : name;
            if (!staysInside(path))
                throw refusal(name, "leaves the project folder");
            if (depthOf(path) > m_limits.depth)
                throw refusal(name, tooDeep(path, m_limits.depth));
            if (!isFileOrFolder(index))
                throw refusal(name, "is a link or a device");
            if (!isReadable(stat))
                throw refusal(name, "is packed or encrypted in an unknown way");
            // Names are compared without regard to case: "Setup.ini" and "SETUP.INI" count as one,
            // since they would overwrite each other on a file system that ignores case.
            if (seen.contains(name.toCaseFolded()))
                throw refusal(name, "is there twice");
            seen.insert(name.toCaseFolded());
            // The single size is tested first, so an enormous stated size is never added to the
            // sum. With the default limits two entries of 1 GiB just fit, and one more byte in a
            // third is refused.
            if (stat.size > static_cast<zip_uint64_t>(m_limits.entrySize) ||
                (total += stat.size) > static_cast<zip_uint64_t>(m_limits.totalSize))
                throw refusal(name, "unpacks to more than a project can hold");
            // Folder entries pass all the checks above but are not listed: extract() makes only
            // the folders that files need. They also stay out of the comparison of encrypted and
            // plain entries.
            if (isFolder)
                continue;
            if (name.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive) &&
                stat.size > static_cast<zip_uint64_t>(m_limits.iniSize))
                throw refusal(name, "is larger than any real ini file");
            m_entries.append({name, index, static_cast<qint64>(stat.size)});
            (stat.encryption_method != ZIP_EM_NONE ? encrypted : plain).append(name);
        }
        // An entry without the password could have been put in by anyone, and a save would encrypt it.
        if (!encrypted.isEmpty() && !plain.isEmpty())
            throw mixedEncryption(plain, encrypted);
    }

    /// Named by the fewer, which stand out; plain ones when there are as many of each.
    NimbException mixedEncryption(const QStringList& plain, const QStringList& encrypted) const
    {
        // With 3 plain and 5 encrypted entries the message says that 3 of 8 are not encrypted, and
        // names the first of the 3.
        const bool oddArePlain = plain.size() <= encrypted.size();
        const QStringList& odd = oddArePlain ? plain : encrypted;
        const QString state = oddArePlain ? QStringLiteral("not encrypted") : QStringLiteral("encrypted");
        if (odd.size() == 1)
            return refusal(odd.first(), QStringLiteral("is %1, unlike the rest of the package").arg(state));
        // The name and the state go in by one last call, which replaces both places at once, so a
        // "%4" within an entry's name is not taken for a place to fill.
        return failure(m_path,
                       QStringLiteral("%1 of the package's %2 entries, \"%3\" among them, are %4, unlike the rest")
                           .arg(odd.size())
                           .arg(plain.size() + encrypted.size())
                           .arg(shownName(odd.first()), state),
                       NimbException::kOrdinaryFailure, odd.first());
    }

    static constexpr zip_uint64_t kChunkSize = 1 << 16;

    QString m_path;
    NimbZipFile::Limits m_limits;
    // Must stay declared before m_archive: the archive reads from these bytes without a copy, and
    // members are destroyed in reverse order, so the archive goes first.
    QByteArray m_bytes;
    QByteArray m_password;
    Archive m_archive{nullptr, zip_discard};
    QList<Entry> m_entries;
};

/// `content` must stay until the archive is closed.
bool addEntry(zip_t* archive, const QString& name, const QByteArray& content, const QByteArray& password)
{
    zip_source_t* source = zip_source_buffer(archive, content.constData(), content.size(), 0);
    // On success the archive owns the source; only after a failure must it be freed here. Freeing
    // a null source does nothing.
    const zip_int64_t index = source ? zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    // Content that begins with kZstdMagic is stored as it is, because deflating compressed data
    // again gains next to nothing.
    const zip_int32_t method = content.startsWith(kZstdMagic) ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    return zip_set_file_compression(archive, index, method, 0) == 0 &&
           (password.isEmpty() || zip_file_set_encryption(archive, index, ZIP_EM_AES_256, password.constData()) == 0);
}

QByteArray bytesOf(const QString& package, zip_source_t* source)
{
    zip_stat_t stat;
    if (zip_source_stat(source, &stat) != 0 || zip_source_open(source) != 0)
        throw packingFailure(package, zip_source_error(source));
    // The same bound that the Reader puts on the file. Under the default limit of 1 GiB the size
    // also fits the int that it is cast to.
    if (stat.size > static_cast<zip_uint64_t>(NimbZipFile::limits().packageSize))
        throw packingFailure(package, QStringLiteral("the project is too large to pack"));
    QByteArray bytes(static_cast<int>(stat.size), Qt::Uninitialized);
    const zip_int64_t count = zip_source_read(source, bytes.data(), stat.size);
    zip_source_close(source);
    if (count != bytes.size())
        throw packingFailure(package, zip_source_error(source));
    return bytes;
}

} // namespace

NimbZipFile::Limits NimbZipFile::limits()
{
    const std::scoped_lock lock(limitsMutex);
    return currentLimits;
}

void NimbZipFile::setLimits(const Limits& limits)
{
    const std::scoped_lock lock(limitsMutex);
    currentLimits = limits;
}

void NimbZipFile::addFile(const QString& name, const QString& path)
{
    // Only the separators of the name are put in order here. Bad names, repeated names and files
    // that cannot be read come to light in saveToFile().
    m_items.append({normalizedPath(name), path});
}

void NimbZipFile::addFolder(const QString& folder)
{
    const QDir base(normalizedPath(folder));
    for (const QString& path : findFilesRecursively(base.absolutePath()))
        addFile(base.relativeFilePath(path), path);
}

void NimbZipFile::saveToFile(const QString& path, const QString& password, std::optional<int> entries) const
{
    if (m_items.isEmpty())
        throw packingFailure(path, QStringLiteral("there is nothing to pack"));
    // What the reader would refuse is not written.
    Limits bounds = limits();
    bounds.entries = std::min(bounds.entries, entries.value_or(bounds.entries));
    if (m_items.size() > bounds.entries)
        throw packingFailure(path, QStringLiteral("the project has too many files to pack: %1, where this kind of "
                                                  "project may hold %2")
                                       .arg(m_items.size())
                                       .arg(bounds.entries));
    QSet<QString> names;
    // Names are checked for all items before the first file is read, so a bad one costs no work.
    for (const Item& item : m_items) {
        if (!staysInside(item.name) || names.contains(item.name.toCaseFolded()))
            throw packingFailure(path,
                                 QStringLiteral("cannot pack \"%1\" under that name").arg(item.name.simplified()));
        names.insert(item.name.toCaseFolded());
        if (depthOf(item.name) > bounds.depth)
            throw packingFailure(path, QStringLiteral("cannot pack \"%1\": it %2")
                                           .arg(shownName(item.name), tooDeep(item.name, bounds.depth)));
    }
    const QByteArray nothing;
    // Keeps every content alive until zip_close(), which is when libzip reads it. Growing the list
    // moves only the QByteArray objects and not the data they point to. Being declared before the
    // archive, it also outlives it when an exception is thrown.
    QList<QByteArray> contents;
    qint64 total = 0;
    auto [archive, source] = openInMemory(path, nothing, ZIP_TRUNCATE);
    for (const Item& item : m_items) {
        contents.append(readFile(item.path));
        if (contents.last().size() > bounds.entrySize || (total += contents.last().size()) > bounds.totalSize)
            throw packingFailure(path, QStringLiteral("the project is too large to pack"));
        if (!addEntry(archive.get(), item.name, contents.last(), systemBytes(password)))
            throw packingFailure(path, zip_get_error(archive.get()));
    }
    // A failed close leaves the archive open, and its owner then discards it. A successful one has
    // already freed it, hence the release() below: discarding it again would free it twice.
    if (zip_close(archive.get()) != 0)
        throw packingFailure(path, zip_get_error(archive.get()));
    [[maybe_unused]] const zip_t* closed = archive.release();
    // The package now lies in `source`, which the extra reference from openInMemory() kept alive
    // past the close. The target is first touched here, once everything that can go wrong with
    // packing is behind.
    writeFileDurably(path, bytesOf(path, source.get()));
}

void NimbZipFile::extract(const QString& path, const QString& folder, const QString& password,
                          std::optional<int> entries)
{
    const Reader reader(path, password, entries);
    const QString base = includeTrailingPathDelimiter(normalizedPath(folder));
    // What this call made, so that a refusal takes it all back: the files, and the folders that were missing.
    QStringList unpacked;
    QStringList madeFolders;
    try {
        for (const Reader::Entry& entry : reader.entries()) {
            const QString target = base + entry.name;
            QStringList missing;
            // Climbs from the file's folder to the first one that exists, putting outer folders in
            // front. With only "/w/" there, "/w/a/b/f" gives "/w/a/" and "/w/a/b/".
            for (QString parent = extractFilePath(target); !parent.isEmpty() && !directoryExists(parent);
                 parent = extractFilePath(parent.chopped(1)))
                missing.prepend(parent);
            // Noted before the file is begun, so that folders made for an entry that then fails
            // are removed too.
            madeFolders += missing;
            try {
                NimbFileWriter file(target);
                reader.read(entry, [&](const char* data, qint64 size) { file.write(data, size); });
                file.commit();
            } catch (const NimbException& failure) {
                // A wrong password or damaged content has the role Input and passes through
                // unchanged, with its code. Only a name that the working folder cannot take is
                // retold as a fault of the package.
                if (failure.role() != NimbFileRole::WorkingFolder || !liesInTheName(failure.systemError()))
                    throw;
                throw NimbException(QStringLiteral("%1: the entry \"%2\" cannot be unpacked: %3")
                                        .arg(path, shownName(entry.name), failure.cause()),
                                    {.role = NimbFileRole::Input,
                                     .file = path,
                                     .entry = entry.name,
                                     .cause = failure.cause(),
                                     .error = failure.systemError()});
            }
            unpacked.append(target);
        }
    } catch (...) {
        // All that can go goes, past what cannot; the refusal is the failure to tell.
        const auto attempt = [](void (*remove)(const QString&), const QString& path) {
            try {
                remove(path);
            } catch (const NimbException&) {
            }
        };
        for (const QString& target : std::as_const(unpacked))
            attempt(deleteFile, target);
        // Inner folders go before the outer ones that hold them.
        for (const QString& made : NimbReversed(madeFolders))
            attempt(deleteTree, made);
        throw;
    }
}

QByteArray NimbZipFile::readItem(const QString& path, const QString& name, const QString& password)
{
    const Reader reader(path, password);
    for (const Reader::Entry& entry : reader.entries()) {
        // The match is exact, including case, against the name with forward slashes. Folder
        // entries are not in the list and are never found.
        if (entry.name == name)
            return reader.read(entry);
    }
    return {};
}
