/*
 * Checks conversions of numbers, text and paths, and then how files, ini files and zip packages
 * are read, written, unpacked and removed, against real files in fresh folders. A typical test
 * lays out its files with writeFile, runs one operation, turns the exception into text with
 * failureOf, and then lists the folder to show what was kept and that nothing half-made stayed.
 * Packages come from packageOf or a NimbZipFile; where one must be malformed, libzip or an edit of
 * its bytes changes it afterwards, as saving refuses some such packages itself. Lowered limits and
 * simulated system errors hold for the whole process, so they are tied to scoped objects or
 * restored by hand before the test ends.
 */
#include "NimbFileUtils.h"
#include "NimbIniFile.h"
#include "NimbLocale.h"
#include "NimbStrUtils.h"
#include "NimbZipFile.h"
#include "TestFolders.h"
#include "TestLimits.h"
#include "TestStandIns.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtEndian>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <thread>

#include <dlfcn.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <zip.h>

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

TEST(Numbers, ReadBackFromTheirText)
{
    // Compared exactly, so a text with too few digits fails: 0.1 + 0.2 needs 17 significant ones
    // to differ from 0.3. 5e-324 is the smallest positive double. The fallback 0 is none of the
    // values, so a text that cannot be parsed shows as well.
    for (const double value : {0.1 + 0.2, -1234567.89, 1e-9, 1e21, 123456789012345.67, 5e-324})
        EXPECT_EQ(strToFloatDef(floatToStr(value), 0), value);
    // A round number of this size must not turn into an exponent form such as 2.5e+07.
    EXPECT_EQ(floatToStr(25000000), "25000000");
}

TEST(Text, UTF8IsDecodedPastANulByte)
{
    // The literal carries its own length of 6 bytes. Taken as a C string it would end after the
    // "a"; decoded whole it gives 4 characters, the last of them a NUL too.
    EXPECT_EQ(wholeUtf8(QByteArrayLiteral("a\0\xE7\x94\xB2\0")),
              QStringLiteral("a") + QChar(0) + QStringLiteral("甲") + QChar(0));
    EXPECT_EQ(wholeUtf8({}), "");
}

TEST(Text, ASurrogateIsLoneUnlessItIsHalfOfAPair)
{
    // By index: 0 is "a", 1 and 2 are the pair of the emoji, 3 and 4 the pair D800 DC00. The DC00
    // at 5 follows a low half that is already taken, the DBFF at 6 is followed by "b" at 7, the
    // DFFF at 8 has no high half before it, and the D83D at 9 ends the text, where there is no
    // next character to look at.
    const QString text = QString::fromUtf16(u"a\U0001F600") + QChar(0xD800) + QChar(0xDC00) + QChar(0xDC00) +
                         QChar(0xDBFF) + u'b' + QChar(0xDFFF) + QChar(0xD83D);
    QList<int> lone;
    for (int index = 0; index < text.size(); ++index) {
        if (isLoneSurrogate(text, index))
            lone << index;
    }
    EXPECT_EQ(lone, (QList<int>{5, 6, 8, 9}));
}

TEST(Paths, ABackslashIsPartOfANameAndOnlyTheProgramsOwnPathsAreConverted)
{
    const QString folder = makeWorkingFolder();
    // Two different files: the first is a single name with a backslash in it, directly in the
    // folder, and the second lies in the subfolder "d". Converting the separators of an outside
    // path would mix them up.
    writeFile(folder + "d\\概况.ini", "backslash");
    writeFile(folder + "d/概况.ini", "folder");
    EXPECT_EQ(readFile(folder + "d\\概况.ini"), "backslash");
    EXPECT_EQ(readFile(folder + withSlashes("d\\概况.ini")), "folder");
    EXPECT_EQ(findFilesRecursively(folder), (QStringList{folder + "d/概况.ini", folder + "d\\概况.ini"}));
    // Only "/" separates here, so the whole text is one name. In the next check the dot in the
    // folder "a.b" must not be taken for the start of the suffix.
    EXPECT_EQ(extractFileName("a.b\\Quill_7.VELA"), "a.b\\Quill_7.VELA");
    EXPECT_EQ(extractFileNameOnly("a.b/Quill_7.VELA"), "Quill_7");
}

TEST(Paths, DotDotAfterALinkIsTheSystemsNotTheTexts)
{
    // dl/.. is the folder that holds what dl leads to, not the one that holds dl.
    const QString folder = makeWorkingFolder();
    forceDirectories(folder + "other/deep");
    ASSERT_TRUE(QFile::link(folder + "other/deep", folder + "dl"));
    writeFile(folder + "A", "here");
    writeFile(folder + "other/A", "there");
    EXPECT_EQ(readFile(folder + "dl/../A"), "there");
    EXPECT_TRUE(fileExists(folder + "dl/../A"));
    // The write must go by the same rule as the reads. Shortening "dl/../B" as text would give "B"
    // beside the link, which the last check rules out.
    writeFileDurably(folder + "dl/../B", "new");
    EXPECT_EQ(readFile(folder + "other/B"), "new");
    EXPECT_FALSE(fileExists(folder + "B"));
}

TEST(SystemBytes, ComeBackUnchangedAndValidUtf8IsReadAsUtf8)
{
    // The flag tells whether the text must equal the plain UTF-8 reading of the bytes. The other
    // rows may be read as any text, provided that it gives the same bytes back and is shared with
    // no other row.
    const std::pair<QByteArray, bool> cases[] = {
        {"plain", true},
        {"工程 甲.quill6", true},
        {"\xf0\x9f\x98\x80", true},
        {"\xef\xbb\xbfname", false}, // valid, but Qt's own reading drops the mark
        {"\xff\xfe", false},
        {"\xc0\xc1", false},
        {"\xc0\x80", false},              // an overlong zero
        {"\xed\xa0\x80x", false},         // half of a surrogate pair
        {"\xf4\x90\x80\x80", false},      // beyond U+10FFFF
        {"\xe6\x88", false},              // cut short
        {"n\xe6\x88\xe6\x88\x90", false}, // cut short, then whole
        {"\x80\xbf", false},
    };
    // Gathers the text of each row, so that its size at the end proves them all different. A
    // decoder that put a replacement character for each bad byte would give the same text for
    // different names, and one file could then be taken for another.
    QSet<QString> texts;
    for (const auto& [bytes, isUtf8] : cases) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        const QString text = fromSystemBytes(bytes);
        texts.insert(text);
        EXPECT_EQ(systemBytes(text), bytes);
        // Qt's own conversion of file names must agree, since QFile turns a path into bytes
        // through it.
        EXPECT_EQ(QFile::encodeName(QFile::decodeName(bytes)), bytes);
        // A sequence that one piece cuts short is finished by the next.
        QTextDecoder pieces(QTextCodec::codecForLocale());
        QString streamed;
        // Feeds one byte at a time, so that the decoder has to carry an unfinished sequence from
        // call to call. The added "." forces out what a row that is cut short would otherwise
        // leave pending.
        for (const char byte : bytes + '.')
            streamed += pieces.toUnicode(&byte, 1);
        EXPECT_EQ(streamed, text + '.');
        if (isUtf8) {
            EXPECT_EQ(text.toUtf8(), bytes);
            EXPECT_EQ(systemBytes(QString::fromUtf8(bytes)), bytes);
        }
    }
    EXPECT_EQ(texts.size(), std::size(cases));
}

TEST(Files, AMissingSourceIsSkippedButAFailedWriteThrows)
{
    const QString folder = makeWorkingFolder();
    writeFile(folder + "a", "a");
    writeFile(folder + "b", "b");
    // A missing source gives false even where overwriting is allowed, and must not touch the
    // target first. The next line gives false for the other reason: the target exists and may not
    // be overwritten.
    EXPECT_FALSE(copyFile(folder + "missing", folder + "b", true));
    EXPECT_FALSE(copyFile(folder + "a", folder + "b", false));
    EXPECT_EQ(readFile(folder + "b"), "b");
    // "b" is a file, so nothing can be made below it. The rename then fails because its target
    // folder is missing: it does not make one.
    EXPECT_THROW(copyFile(folder + "a", folder + "b/c", true), NimbException);
    EXPECT_THROW(renameFile(folder + "a", folder + "nowhere/c"), NimbException);
}

TEST(Files, AWriteBeyondTheFileSizeLimitSaysWhy)
{
    const QString folder = makeWorkingFolder();
    // 65536 bytes against a limit of 4096, so that a write can begin and then fail, leaving a part
    // of the file that has to be taken away again.
    const QByteArray content(1 << 16, 'x');
    const struct
    {
        const char* name;
        std::function<void(const QString&)> write;
    } writers[] = {
        {"writeFile", [&](const QString& path) { writeFile(path, content); }},
        {"writeFileDurably", [&](const QString& path) { writeFileDurably(path, content); }},
        {"NimbFileWriter",
         [&](const QString& path) {
             NimbFileWriter file(path);
             file.write(content.constData(), content.size());
             file.commit();
         }},
    };
    rlimit saved = {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process. Ignored, it lets the write return the error "File
    // too large" instead, so this must come before the limit is lowered.
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard one stays as it was, so the process may raise the
    // soft one again without privileges.
    rlimit lowered = saved;
    lowered.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
    // The checks in this loop are EXPECT and not ASSERT: an early return would leave the lowered
    // limit in force for the tests that follow.
    for (const auto& writer : writers) {
        const QString path = folder + writer.name;
        EXPECT_THAT(failureOf([&] { writer.write(path); }),
                    HasSubstr((path + ": cannot write: File too large").toStdString()));
        EXPECT_FALSE(fileExists(path));
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Comes after the limit is back, so that at no moment a low limit meets the default action of
    // the signal.
    std::signal(SIGXFSZ, savedHandler);
    EXPECT_EQ(findFilesRecursively(folder), QStringList());
}

TEST(IniFile, KeepsOrderAndAwkwardValuesAndWritesWhenTheLockEnds)
{
    const QString path = makeWorkingFolder() + "Config.ini";
    // A NUL in a value must not end the file for the reader: what follows it would be lost.
    const QList<NimbIniFile::Entry> entries{
        {"Z", "一\n[二]=%0A"}, {"N", QString("a") + QChar(u'\0') + "b"}, {"A", "1"}};
    NimbIniFile ini(path);
    {
        // While this lock lives the values stay in memory, as the check for the missing file
        // shows. The end of the block writes them out at once.
        const NimbIniUpdateLocker lock(&ini);
        for (const auto& [key, value] : entries)
            ini.writeString("Unit", key, value);
        EXPECT_FALSE(fileExists(path));
    }
    // A second object reads from the disk, not from what the first one holds. Z, N, A must come
    // back in the order of writing and not sorted. The line break must not let "[二]" start a
    // section, and a "%0A" that was in the value must not come back as a line break.
    EXPECT_EQ(NimbIniFile(path).readSectionValues("unit"), entries);
}

TEST(IniFile, FindsSectionsAndKeysWithoutRegardToCaseAfterAnErase)
{
    NimbIniFile ini;
    for (const char* section : {"Bid", "Unit1", "Unit2"})
        ini.writeString(section, "Name", section);
    // Erasing the first section moves Unit1 and Unit2 up by one place. Any position remembered
    // from before would now lead to the wrong section, or past the end, for the calls that follow.
    ini.eraseSection("BID");
    ini.writeString("unit2", "NAME", "二");
    ini.writeString("Bid", "Name", "new");
    // "Bid" was written anew after its erase, so it now comes last.
    EXPECT_EQ(ini.readSections(), (QStringList{"Unit1", "Unit2", "Bid"}));
    EXPECT_EQ(ini.readString("UNIT1", "name"), "Unit1");
    // Writing "NAME" changed the value of the existing key, which keeps its first spelling "Name";
    // it added no second key.
    EXPECT_EQ(ini.readSectionValues("Unit2"), (QList<NimbIniFile::Entry>{{"Name", "二"}}));
    EXPECT_EQ(ini.readString("bid", "Name"), "new");
    EXPECT_EQ(ini.readString("Unit3", "Name", "none"), "none");
}

namespace {

// Makes a package in a working folder of its own, with the same 11 bytes "the figures" under each
// name, and returns its path. The entries lie in the order of `names`: callers address them by
// index.
QString packageOf(const QStringList& names, const QString& password = {})
{
    const QString folder = makeWorkingFolder();
    writeFile(folder + "content", "the figures");
    NimbZipFile zip;
    for (const QString& name : names)
        zip.addFile(name, folder + "content");
    zip.saveToFile(folder + "package", password);
    return folder + "package";
}

} // namespace

TEST(ZipFile, OpensOnlyWithItsPassword)
{
    const QString package = packageOf({"模型/土建.VELA"}, "口令");
    const QString folder = makeWorkingFolder();
    // Without a password the failure has to ask for one. For a wrong one the next check demands no
    // more than a failure.
    EXPECT_THAT(failureOf([&] { NimbZipFile::extract(package, folder); }), HasSubstr("password"));
    EXPECT_THROW(NimbZipFile::extract(package, folder, "wrong"), NimbException);
    NimbZipFile::extract(package, folder, "口令");
    EXPECT_EQ(readFile(folder + "模型/土建.VELA"), "the figures");
}

TEST(ZipFile, WithAPasswordEveryEntryMustBeEncrypted)
{
    const QString package = packageOf({"Overview.ini", "VelaFiles/Quill_1.VELA"}, "口令");
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(package).constData(), 0, &error);
    ASSERT_NE(archive, nullptr);
    static const char kForged[] = "forged figures";
    // The last argument 0 leaves the buffer to the caller, and libzip reads it only in zip_close.
    // It is therefore static and outlives the archive.
    zip_source_t* forged = zip_source_buffer(archive, kForged, sizeof kForged - 1, 0);
    // Index 1 is the second name, the quill file. Overview.ini stays encrypted, so the package
    // holds both kinds once zip_close has written it.
    ASSERT_EQ(zip_file_replace(archive, 1, forged, 0), 0);
    ASSERT_EQ(zip_file_set_encryption(archive, 1, ZIP_EM_NONE, nullptr), 0);
    ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);

    // The odd entry is named with the password and without it, so the mix must be found before the
    // password is asked for.
    for (const QString& password : {QString("口令"), QString()}) {
        const QString folder = makeWorkingFolder();
        EXPECT_THAT(failureOf([&] { NimbZipFile::extract(package, folder, password); }),
                    HasSubstr("\"VelaFiles/Quill_1.VELA\" is not encrypted"));
        // Not even Overview.ini, which the password would open, may be written: the entries are
        // judged before the first one is unpacked.
        EXPECT_TRUE(findFilesRecursively(folder).isEmpty());
        EXPECT_THAT(failureOf([&] { NimbZipFile::readItem(package, "VelaFiles/Quill_1.VELA", password); }),
                    HasSubstr("not encrypted"));
    }
}

TEST(ZipFile, AMixOfEncryptedAndPlainEntriesNamesTheOddOnesOut)
{
    // The smaller group is the odd one, and its first entry is named. With 5 entries, 2 of them
    // encrypted, those are odd and e00 is named; with 3 encrypted, the 2 plain ones are odd and
    // the first of them is e03. At 2 against 2 the plain ones count as odd, so e02 is named.
    const struct
    {
        int entries;
        int encrypted; ///< the first ones
        const char* cause;
    } cases[] = {
        {11, 1, "the entry \"e00\" is encrypted, unlike the rest of the package"},
        {11, 10, "the entry \"e10\" is not encrypted, unlike the rest of the package"},
        {5, 2, "2 of the package's 5 entries, \"e00\" among them, are encrypted, unlike the rest"},
        {5, 3, "2 of the package's 5 entries, \"e03\" among them, are not encrypted, unlike the rest"},
        {4, 2, "2 of the package's 4 entries, \"e02\" among them, are not encrypted, unlike the rest"},
    };
    for (const auto& c : cases) {
        QStringList names;
        for (int index = 0; index < c.entries; ++index)
            names << QStringLiteral("e%1").arg(index, 2, 10, QChar(u'0'));
        const QString package = packageOf(names);
        int error = 0;
        zip_t* archive = zip_open(QFile::encodeName(package).constData(), 0, &error);
        ASSERT_NE(archive, nullptr);
        // The package was saved without a password. Encrypting its first entries afterwards gives
        // a mix that saveToFile, which takes one password for the whole package, does not make.
        for (int index = 0; index < c.encrypted; ++index)
            ASSERT_EQ(zip_file_set_encryption(archive, index, ZIP_EM_AES_256, "口令"), 0);
        ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
        EXPECT_THAT(failureOf([&] { NimbZipFile::extract(package, makeWorkingFolder(), "口令"); }), HasSubstr(c.cause));
    }
}

TEST(ZipFile, RefusesHostileEntriesBeforeWritingAnything)
{
    const struct
    {
        // Both texts of a row are four bytes long, so the lengths and offsets stored in the
        // package still hold after the swap. "GOOD" clashes with "good" because names are compared
        // without regard to case.
        QByteArray before, after;
        const char* cause;
    } cases[] = {
        {"zzzz", "../x", "leaves"},
        {"zzzz", "..\\x", "leaves"},
        {"zzzz", "/tmp", "leaves"},
        {"zzzz", "GOOD", "twice"},
        {QByteArray("\0\0\xB6\x81", 4), QByteArray("\0\0\xB6\xA1", 4), "link"},
    };
    for (const auto& hostile : cases) {
        const QString package = packageOf({"good", "zzzz"});
        // Replaces every match, so that a name is the same in its local header and in the central
        // directory.
        writeFile(package, readFile(package).replace(hostile.before, hostile.after));
        const QString folder = makeWorkingFolder();
        // Unpacks one level further down, so that an entry "../x" that got through would land in
        // `folder`, where the next check finds it.
        EXPECT_THAT(failureOf([&] { NimbZipFile::extract(package, folder + "inner"); }), HasSubstr(hostile.cause));
        EXPECT_TRUE(findFilesRecursively(folder).isEmpty());
    }
}

TEST(ZipFile, ARefusedUnpackTakesBackAllThatItCanOfWhatItMadeAndNothingElse)
{
    // The failure comes last: "twin" is unpacked as a file, and "twin/inner" then needs a folder
    // of that name. By then the entries before it are on the disk and have to be taken back.
    const QString package = packageOf({"kept/busy", "kept/other", "new/deep/x", "twin", "twin/inner"});
    const QString folder = makeWorkingFolder();
    writeFile(folder + "kept/mine", "mine");
    {
        // Makes the removal of "busy" fail during the clean-up. The clean-up must go on to the
        // rest, and the message must still give the reason for the refusal and not this second
        // failure.
        const Unremovable busy("busy");
        EXPECT_THAT(failureOf([&] { NimbZipFile::extract(package, folder); }),
                    HasSubstr("the entry \"twin/inner\" cannot be unpacked"));
    }
    // "kept/mine" was there before, and "kept/busy" could not be removed. "kept/other", "twin" and
    // the whole of "new" are gone.
    EXPECT_EQ(findFilesRecursively(folder), (QStringList{folder + "kept/busy", folder + "kept/mine"}));
    EXPECT_FALSE(directoryExists(folder + "new"));
}

TEST(Files, AnOutputThatIsNoRegularFileIsRefusedButALinkToAFileIsWrittenThrough)
{
    const QString folder = makeWorkingFolder();
    writeFile(folder + "old", "old");
    forceDirectories(folder + "folder");
    // Opening a pipe for writing can wait for a reader without end, so a write must find out what
    // it is before it opens it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "pipe").constData(), 0600), 0);
    for (const char* target : {"old", "folder", "pipe"})
        QFile::link(folder + target, folder + "to-" + target);

    for (const char* output : {"pipe", "to-pipe", "folder", "to-folder"}) {
        EXPECT_THAT(failureOf([&] { writeFileDurably(folder + output, "new"); }), HasSubstr("not a regular file"))
            << output;
    }
    // A write that renamed its new file over the pipe would have left a regular file here.
    EXPECT_FALSE(QFileInfo(folder + "pipe").isFile());
    EXPECT_TRUE(QFileInfo(folder + "to-pipe").isSymLink());
    EXPECT_TRUE(directoryExists(folder + "folder"));

    // The link itself must stay a link: the file that it leads to gets the new content.
    writeFileDurably(folder + "to-old", "new");
    EXPECT_TRUE(QFileInfo(folder + "to-old").isSymLink());
    EXPECT_EQ(readFile(folder + "old"), "new");
}

TEST(Files, ARemovalGoesOnPastWhatItCannotRemoveAndNamesIt)
{
    const QString folder = makeWorkingFolder();
    for (const char* name : {"tree/a", "tree/in/busy", "tree/in/b", "tree/z"})
        writeFile(folder + name, name);
    {
        const Unremovable busy("busy");
        EXPECT_THAT(failureOf([&] { deleteTree(folder + "tree/"); }),
                    HasSubstr((folder + "tree/: cannot remove: Device or resource busy").toStdString()));
    }
    // "a", "in/b" and "z" are gone although "busy" failed. Its folders remain only because it is
    // still in them.
    EXPECT_EQ(findFilesRecursively(folder), QStringList{folder + "tree/in/busy"});
    deleteTree(folder + "tree");
    EXPECT_FALSE(directoryExists(folder + "tree"));
}

TEST(Files, ARemovalTakesALinkAwayAndNeverWhatItPointsTo)
{
    const QString folder = makeWorkingFolder();
    writeFile(folder + "kept/a", "a");
    const struct
    {
        const char* link;
        const char* target;
        void (*remove)(const QString&);
        // With a trailing slash the system follows the link to the folder "kept". A removal that
        // used such a path as it stands would empty that folder.
        const char* path;
    } cases[] = {
        {"to-kept", "kept", deleteTree, "to-kept/"},
        {"to-kept", "kept", deleteTree, "to-kept"},
        {"tree/to-kept", "kept", deleteTree, "tree/"},
        {"to-a", "kept/a", deleteFile, "to-a"},
    };
    for (const auto& removal : cases) {
        SCOPED_TRACE(removal.path);
        // Made anew for each row, as the third one removes it.
        forceDirectories(folder + "tree");
        ASSERT_TRUE(QFile::link(folder + removal.target, folder + removal.link));
        EXPECT_NO_THROW(removal.remove(folder + removal.path));
        EXPECT_FALSE(QFileInfo(folder + removal.link).isSymLink());
        EXPECT_EQ(findFilesRecursively(folder), QStringList{folder + "kept/a"});
        EXPECT_EQ(readFile(folder + "kept/a"), "a");
    }
}

namespace {

void link(const QString& file, const QString& name)
{
    // The leading :: is needed: the bare name would find this function itself, which would then
    // call itself without end.
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(name).constData()), 0);
}

} // namespace

TEST(Files, ADurableWriteNeverReplacesAnInputUnlessItIsWrittenBackUnderItsOwnName)
{
    const OutsideFolder folder;
    writeFile(folder + "input", "input");
    // This read is what makes the file an input. The durable writes below are checked against it.
    ASSERT_EQ(readInputFile(folder + "input"), "input");
    ASSERT_TRUE(QFile::link(folder + "input", folder + "symbolic"));
    link(folder + "input", folder + "hard");
    forceDirectories(folder + "sub");
    // Four ways to reach the same file: by its name, by a roundabout path, through a symbolic link
    // and by a second name of its inode. Comparing paths as text would catch only the first.
    const struct
    {
        QString output;
        const char* cause;
    } cases[] = {
        {folder + "input", "which the output would replace"},
        {folder + "sub/../input", "which the output would replace"},
        {folder + "symbolic", "which the output would replace"},
        {folder + "hard", "is a hard link to the input"},
    };
    for (const auto& c : cases) {
        const std::string failure = failureOf([&] { writeFileDurably(c.output, "new"); });
        EXPECT_THAT(failure, AllOf(HasSubstr(c.output.toStdString() + ": "), HasSubstr(c.cause),
                                   HasSubstr("input " + (folder + "input").toStdString())));
        EXPECT_EQ(readFile(folder + "input"), "input");
    }
    // Writing to "hard" would put a new file under that name and leave the input alone, so the
    // message must not claim that the input would be replaced.
    EXPECT_THAT(failureOf([&] { writeFileDurably(folder + "hard", "new"); }), Not(HasSubstr("replace")));
    // The three are "input", "symbolic" and "hard"; the folder "sub" is not counted.
    EXPECT_EQ(QDir(folder + "").entryList(QDir::Files | QDir::Hidden).size(), 3) << "a temporary file was left";

    {
        // Allows a write to this one file only. Its other names stay refused, while "sub/../input"
        // passes, as it leads to the same entry of the folder.
        const NimbWriteBack writeBack(folder + "input");
        for (const char* other : {"symbolic", "hard"})
            EXPECT_THAT(failureOf([&] { writeFileDurably(folder + other, "new"); }), HasSubstr("input")) << other;
        writeFileDurably(folder + "sub/../input", "edited");
    }
    EXPECT_EQ(readFile(folder + "input"), "edited");
    EXPECT_EQ(readFile(folder + "hard"), "input") << "the rename replaces only the name";
}

TEST(Files, AWriteBackKeepsTheFileThatAnotherProgramPutInItsPlaceMeanwhile)
{
    const OutsideFolder folder;
    const QString file = folder + "edited";
    writeFile(file, "read");
    const NimbWriteBack writeBack(file);
    ASSERT_EQ(readInputFile(file), "read");
    // The rename puts another inode under the name, so the write-back can tell that the file is
    // not the one it read, whatever the content.
    writeFile(folder + "other", "another program's");
    ASSERT_EQ(::rename(QFile::encodeName(folder + "other").constData(), QFile::encodeName(file).constData()), 0);

    EXPECT_THAT(failureOf([&] { writeFileDurably(file, "read, edited"); }),
                HasSubstr((file + ": has been replaced since it was read").toStdString()));
    EXPECT_EQ(readFile(file), "another program's");
    EXPECT_EQ(QDir(folder + "").entryList(QDir::Files | QDir::Hidden), QStringList{"edited"});
}

TEST(Files, AWriteBackMayWriteItsFileAgain)
{
    const OutsideFolder folder;
    const QString file = folder + "edited";
    writeFile(file, "0");
    const NimbWriteBack writeBack(file);
    writeFileDurably(file, readInputFile(file) + "1");
    // The first write put a new file under the name. The write-back must know that one as its own,
    // or it would refuse this second write as a change by another program.
    writeFileDurably(file, readInputFile(file) + "2");
    EXPECT_EQ(readFile(file), "012");
}

TEST(Files, AFileWithTheLongestNameIsReplacedAndALongerNameIsTooLong)
{
    const QString working = makeWorkingFolder();
    const OutsideFolder outside;
    // 255 bytes is the longest name that common Linux file systems take. A temporary file named
    // after its target with something added would not fit, although the target itself does.
    const QString longest(255, u'n');
    for (const QString& path : {working + longest, outside + longest}) {
        writeFile(path, "old");
        writeFile(path, "again");
        writeFileDurably(path, "new");
        EXPECT_EQ(readFile(path), "new");
        // One character more makes 256, and the failure must be about this name and leave no
        // temporary file behind.
        EXPECT_THAT(failureOf([&] { writeFileDurably(path + u'n', "new"); }),
                    HasSubstr(": cannot write: File name too long"));
        EXPECT_EQ(QDir(extractFilePath(path)).entryList(QDir::Files | QDir::Hidden), QStringList{longest});
    }
}

TEST(Files, AReadOnlyFileIsNotReplacedAndAReplacedOneKeepsItsModeButNoSetId)
{
    const OutsideFolder outside;
    const QString readOnly = outside + "read-only";
    writeFile(readOnly, "old");
    // Read-only to this writer alone, as another's file is (one that nobody may write is refused by its mode).
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0644), 0);
    {
        const Unwritable refused("read-only"); // root may write anything, so the test plays the system's part
        EXPECT_THAT(failureOf([&] { writeFileDurably(readOnly, "new"); }),
                    HasSubstr((readOnly + ": cannot write: Permission denied").toStdString()));
    }
    EXPECT_EQ(readFile(readOnly), "old");
    EXPECT_EQ(QDir(extractFilePath(readOnly)).entryList(QDir::Files | QDir::Hidden), QStringList{"read-only"});

    // The new content is not the program that the set-ID bits were given to.
    const QString program = outside + "program";
    writeFile(program, "old");
    // Set after the content is written, because a write by an ordinary user clears the set-ID
    // bits.
    ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), 06750), 0);
    writeFileDurably(program, "new");
    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(program).constData(), &status), 0);
    // The mask includes the set-ID bits, so they would show if kept: 06750 must become 0750, with
    // the permissions unchanged.
    EXPECT_EQ(status.st_mode & 07777, 0750U);
    EXPECT_EQ(readFile(program), "new");
}

TEST(ZipFile, UnpacksLargeEntriesThroughTheDisk)
{
    QByteArray content;
    // The digits run 0, 7919, 15838 and so on, so there is no short pattern that would shrink the
    // content to almost nothing. Some 61,000 steps reach 300,000 bytes, and the product stays well
    // within an int.
    for (int i = 0; content.size() < 300'000; ++i)
        content += QByteArray::number(i * 7919 % 100'003);
    const QString folder = makeWorkingFolder();
    writeFile(folder + "model", content);
    NimbZipFile zip;
    zip.addFile("VelaFiles/Quill_1.VELA", folder + "model");
    zip.saveToFile(folder + "package", "口令");
    NimbZipFile::extract(folder + "package", folder + "out", "口令");
    EXPECT_EQ(readFile(folder + "out/VelaFiles/Quill_1.VELA"), content);
    // Only the entry itself may be there, with no temporary file beside it.
    EXPECT_EQ(findFilesRecursively(folder + "out").size(), 1);
}

TEST(ZipFile, WhatExceedsTheLimitsIsNeitherUnpackedNorPacked)
{
    const QString folder = makeWorkingFolder();
    writeFile(folder + "content", QByteArray(600, 'x'));
    NimbZipFile zip;
    for (const char* name : {"a", "b", "c"})
        zip.addFile(name, folder + "content");
    zip.saveToFile(folder + "package");

    const NimbZipFile::Limits usual;
    // The package holds 3 entries of 600 bytes, 1800 in all. Each row breaks one limit: 600 is
    // over 500; 1800 is over 1500 though each entry is below 1000; 3 entries are over 2; and the
    // headers alone take more than 100 bytes, however well the content packs.
    const struct
    {
        NimbZipFile::Limits limits;
        const char* cause;
    } cases[] = {
        {{usual.packageSize, 500, usual.totalSize, usual.entries}, "more than a project can hold"},
        {{usual.packageSize, 1000, 1500, usual.entries}, "more than a project can hold"},
        {{usual.packageSize, usual.entrySize, usual.totalSize, 2}, "too many"},
        {{100, usual.entrySize, usual.totalSize, usual.entries}, "larger than a project can be"},
    };
    for (const auto& bounded : cases) {
        // Holds for one round only. The package itself was saved before, under the usual limits.
        const PackageLimits lowered(bounded.limits);
        const QString target = makeWorkingFolder();
        EXPECT_THAT(failureOf([&] { NimbZipFile::extract(folder + "package", target); }), HasSubstr(bounded.cause));
        // Asks for a single entry that would fit by itself in the second and third rows. The
        // limits are judged over the whole package all the same.
        EXPECT_THAT(failureOf([&] { NimbZipFile::readItem(folder + "package", "a"); }), HasSubstr(bounded.cause));
        EXPECT_THAT(failureOf([&] { zip.saveToFile(target + "package"); }), HasSubstr("to pack"));
        EXPECT_TRUE(findFilesRecursively(target).isEmpty()) << bounded.cause;
    }
}

TEST(ZipFile, ABoundOnEntriesBelowTheLimitHoldsForReadingAndSavingAlike)
{
    const QString folder = makeWorkingFolder();
    writeFile(folder + "content", "x");
    NimbZipFile zip;
    for (const char* name : {"a", "b", "c"})
        zip.addFile(name, folder + "content");
    // The last argument is a bound for this call alone. It is inclusive: 3 files are refused at 2
    // and pass at 3, in saving and unpacking alike.
    EXPECT_THAT(failureOf([&] { zip.saveToFile(folder + "package", {}, 2); }),
                HasSubstr("too many files to pack: 3, where this kind of project may hold 2"));
    EXPECT_FALSE(fileExists(folder + "package"));
    zip.saveToFile(folder + "package", {}, 3);
    EXPECT_THAT(failureOf([&] { NimbZipFile::extract(folder + "package", folder + "two", {}, 2); }),
                HasSubstr("too many entries: 3, where this kind of project may hold 2"));
    EXPECT_FALSE(directoryExists(folder + "two"));
    NimbZipFile::extract(folder + "package", folder + "three", {}, 3);
    EXPECT_EQ(findFilesRecursively(folder + "three").size(), 3);
}

TEST(ZipFile, PacksNoNameThatUnpackingWouldRefuse)
{
    const QString folder = makeWorkingFolder();
    writeFile(folder + "content", "x");
    // "a" and "A" count as the same name, and "../a" would leave the folder. The refusal has to
    // come before a package appears under the target's name.
    for (const QStringList& names : {QStringList{"a", "A"}, QStringList{"../a"}}) {
        NimbZipFile zip;
        for (const QString& name : names)
            zip.addFile(name, folder + "content");
        EXPECT_THAT(failureOf([&] { zip.saveToFile(folder + "package"); }), HasSubstr("cannot pack"))
            << names.join(",").toStdString();
        EXPECT_FALSE(fileExists(folder + "package"));
    }
}

namespace {

/// Makes the entry state `size` as its unpacked size, in its local header and in the central directory alike.
void stateSize(QByteArray& package, const QByteArray& name, quint32 size)
{
    // In the zip format a name follows the fixed part of its header, 30 bytes in a local header
    // and 46 in the central directory. The unpacked size stands at byte 22 of the first and byte
    // 24 of the second.
    constexpr int kLocalName = 30, kLocalSize = 22, kCentralName = 46, kCentralSize = 24;
    // The first match is the local header and the second the central directory, which comes after
    // all the entries. This needs a name that occurs nowhere else in the package, its content
    // included.
    const int local = package.indexOf(name);
    const int central = package.indexOf(name, local + name.size());
    ASSERT_TRUE(local >= kLocalName && central > local) << name.toStdString();
    // Steps back from the name to the start of its header and on to the size: 8 bytes before the
    // name in the local header, 22 before it in the central directory.
    for (const int at : {local - kLocalName + kLocalSize, central - kCentralName + kCentralSize})
        qToLittleEndian(size, package.data() + at);
}

} // namespace

TEST(ZipFile, AnEntryThatLiesAboutItsSizeLeavesNeitherFilesNorFolders)
{
    const QString package = packageOf({"kept/a/good", "lying/b/entry"});
    QByteArray bytes = readFile(package);
    // The entry really holds 11 bytes. Both headers now say 3, so they agree with each other and
    // only unpacking the data shows that they are wrong.
    stateSize(bytes, "lying/b/entry", 3);
    writeFile(package, bytes);
    const QString folder = makeWorkingFolder();
    forceDirectories(folder + "kept");
    writeFile(folder + "kept/mine", "stays");

    EXPECT_THAT(failureOf([&] { NimbZipFile::extract(package, folder); }),
                HasSubstr("\"lying/b/entry\" does not have its stated size"));
    // "kept/a/good" was unpacked before the second entry failed, so it and its folder "a" have to
    // go again, while "kept" and "mine", which were there before, stay.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"kept"});
    EXPECT_EQ(QDir(folder + "kept").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"mine"});
    // Here the target and its parent are both missing at first. What the unpacking makes above the
    // target is taken back too.
    EXPECT_THAT(failureOf([&] { NimbZipFile::extract(package, folder + "new/inner"); }), HasSubstr("stated size"));
    EXPECT_FALSE(directoryExists(folder + "new"));
}

TEST(IniFile, OneLargerThanAnyRealOneIsRefusedUnread)
{
    constexpr qint64 kLowered = 100;
    NimbZipFile::Limits limits;
    limits.iniSize = kLowered;
    const PackageLimits lowered(limits);
    const QString folder = makeWorkingFolder();
    writeFile(folder + "Overview.ini", "[Project]\nRegion=" + QByteArray(200, 'x') + '\n');
    writeFile(folder + "small.ini", "[Project]\nRegion=1\n");
    writeFile(folder + "Quill.VELA", QByteArray(200, 'x'));
    NimbZipFile zip;
    // The one object is saved twice: "models" holds only the quill file, "package" the large ini
    // file as well. Saving does not apply the ini limit, or the second save would fail here.
    zip.addFile("VelaFiles/Quill.VELA", folder + "Quill.VELA");
    zip.saveToFile(folder + "models");
    zip.addFile("Overview.ini", folder + "Overview.ini");
    zip.saveToFile(folder + "package");

    EXPECT_THAT(failureOf([&] { NimbIniFile ini(folder + "Overview.ini", kLowered); }),
                HasSubstr((folder + "Overview.ini: the ini file is larger than").toStdString()));
    // The file has 218 bytes, over the bound of 100. Opened without a bound it is read whole, even
    // while the lowered package limit is in force.
    EXPECT_EQ(NimbIniFile(folder + "Overview.ini").readString("Project", "Region").size(), 200);
    EXPECT_EQ(NimbIniFile(folder + "small.ini", kLowered).readString("Project", "Region"), "1");
    const std::string refusal = (folder + "package: the entry \"Overview.ini\" is larger than").toStdString();
    EXPECT_THAT(failureOf([&] { NimbZipFile::readItem(folder + "package", "Overview.ini"); }), HasSubstr(refusal));
    EXPECT_THAT(failureOf([&] { NimbZipFile::extract(folder + "package", folder + "out"); }), HasSubstr(refusal));
    EXPECT_FALSE(directoryExists(folder + "out"));
    // 200 bytes are over the lowered limit too, but this entry is not an ini file.
    EXPECT_EQ(NimbZipFile::readItem(folder + "models", "VelaFiles/Quill.VELA").size(), 200);
    // A fresh Limits holds the usual 16777216 bytes, even while a lowered set is in force.
    EXPECT_EQ(NimbZipFile::Limits().iniSize, 16 << 20);
}

namespace {

// Runs the action and returns the details of its NimbException; an exception of another type
// passes through. If nothing is thrown, the test is marked as failed and an empty fault is
// returned, so the caller's checks still run.
template <typename Action>
NimbFileFault faultOf(Action&& action)
{
    try {
        action();
    } catch (const NimbException& failure) {
        return failure.fault();
    }
    ADD_FAILURE() << "nothing was thrown";
    return {};
}

} // namespace

TEST(Files, AFailureSaysWhichFileInWhatRoleAndWhy)
{
    const QString folder = makeWorkingFolder();
    writeFile(folder + "file", "x");
    // "file" is a regular file, so the folder "file/" that the write needs cannot be made. The
    // fault names that folder and not the file "below", with EEXIST as its error.
    const NimbFileFault write = faultOf([&] { writeFile(folder + "file/below", "y"); });
    EXPECT_EQ(write.role, NimbFileRole::WorkingFolder);
    EXPECT_EQ(write.file, folder + "file/");
    EXPECT_EQ(write.error, EEXIST);
    EXPECT_TRUE(write.writing);
    const NimbFileFault read = faultOf([&] { readFile(folder + "missing"); });
    EXPECT_EQ(read.role, NimbFileRole::WorkingFolder);
    EXPECT_FALSE(read.writing);
    // The same kind of failure outside the working folder gets the role Input, so the role follows
    // from where the path lies.
    EXPECT_EQ(faultOf([] { readFile("/nonexistent/input"); }).role, NimbFileRole::Input);
}

TEST(ZipFile, AnEntryThatTheFolderCannotHoldIsTheFaultOfThePackage)
{
    const QString longName = "a/" + QString(300, u'x');
    const struct
    {
        QStringList names;
        QString entry;
        const char* cause;
    } cases[] = {
        {{longName}, longName, "File name too long"},
        {{(QString(255, u'a') + "/").repeated(16) + "x"},
         (QString(255, u'a') + "/").repeated(16) + "x",
         "File name too long"},
        {{"dup", "dup/inner"}, "dup/inner", "File exists"},
        {{"dup/inner", "dup"}, "dup", "Is a directory"},
    };
    for (const auto& hostile : cases) {
        const QString package = packageOf(hostile.names);
        const QString folder = makeWorkingFolder();
        try {
            NimbZipFile::extract(package, folder);
            ADD_FAILURE() << "unpacked " << hostile.entry.left(20).toStdString();
        } catch (const NimbException& failure) {
            // The package lies in a working folder here, and so does the target. The role is Input
            // all the same, because the fault lies in what the package holds.
            EXPECT_EQ(failure.role(), NimbFileRole::Input);
            EXPECT_EQ(failure.file(), package);
            EXPECT_EQ(failure.entry(), hostile.entry);
            EXPECT_EQ(failure.cause(), hostile.cause);
            // Only the first 20 characters are looked for, as the message shortens a long name.
            // The bound of 300 below holds even for the entry of 4097 characters.
            EXPECT_THAT(failure.message().toStdString(),
                        HasSubstr((package + ": the entry \"" + hostile.entry.left(20)).toStdString()));
            EXPECT_THAT(failure.message().toStdString(),
                        HasSubstr(std::string("cannot be unpacked: ") + hostile.cause));
            EXPECT_LT(failure.message().size(), 300);
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }
}
