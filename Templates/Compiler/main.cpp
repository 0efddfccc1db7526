// Writes the model files of an installation from the template sources. The same sources give the same bytes.

#include "ModelLayout.h"
#include "NimbException.h"
#include "NimbFileUtils.h"
#include "NimbLocale.h"
#include "VelaModelFile.h"

#include <iostream>

namespace {

Traits traitsOf(const Statement& statement, int firstWord)
{
    // "folder Budget audit" read from word 1 gives {"audit"}. With no words left the set is empty.
    const QStringList words = statement.words().mid(firstWord);
    return {words.begin(), words.end()};
}

void compileFile(const TemplateSource& source, const Statement& file, const QString& folder, const Traits& traits)
{
    if (file.keyword != "file")
        file.fail("expected a file");
    ModelLayout layout = readLayout(source, source.model(file, 1), traits);
    const QString path = folder + file.word(0);
    // main() catches NimbException alone, so a VelaException from deriving, building or writing is
    // turned into one here. Either message gains the place of the file statement and the output
    // path.
    try {
        deriveForm(layout, traits);
        writeFile(path, VelaModelFile::toBytes(buildModel(layout)));
    } catch (const NimbException& failure) {
        file.fail(path + ": " + failure.message());
    } catch (const VelaException& failure) {
        file.fail(path + ": " + failure.message());
    }
}

void compile(const TemplateSource& source, const QString& installation)
{
    for (const Statement& folder : source.folders()) {
        const QString path = includeTrailingPathDelimiter(installation + '/' + folder.word(0));
        const Traits traits = traitsOf(folder, 1);
        // Conditions on the file statements are weighed with the folder's traits. A file's own
        // traits, from its third word on, join them just for the model it names.
        for (const Statement& file : source.expand(folder, traits))
            compileFile(source, file, path, traits + traitsOf(file, 2));
    }
}

} // namespace

int main(int argc, char** argv)
{
    useUtf8FileNames();
    if (argc != 3) {
        std::cerr << "usage: tarn-template-compiler SOURCE-FOLDER INSTALLATION-FOLDER\n";
        return 2;
    }
    // The first failure ends the run with exit code 1; files written before it stay in the
    // installation.
    try {
        compile(TemplateSource(QString::fromUtf8(argv[1])), QString::fromUtf8(argv[2]));
        return 0;
    } catch (const NimbException& failure) {
        std::cerr << failure.message().toStdString() << '\n';
        return 1;
    }
}
