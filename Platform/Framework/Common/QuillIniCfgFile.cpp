#include "QuillIniCfgFile.h"

#include "NimbStrUtils.h"
#include "QuillException.h"
#include "QuillFileUtils.h"

QuillIniCfgFile* QuillIniCfgFile::instance()
{
    static QuillIniCfgFile options;
    return &options;
}

void QuillIniCfgFile::load(const QString& path)
{
    if (!path.isEmpty() && !fileExists(path))
        throw QuillException(path + QStringLiteral(": there is no such options file"));
    const QuillIniFile ini(path, QuillIniFile::Origin::Outside);
    m_switches.clear();
    for (const QString& section : ini.readSections()) {
        for (const auto& [key, text] : ini.readSectionValues(section)) {
            const bool value = strToBoolDef(text, false);
            const bool isBoolean = value == strToBoolDef(text, true);
            if (isBoolean)
                m_switches.push_back({section, key, value});
        }
    }
}

bool QuillIniCfgFile::readBool(const QString& section, const QString& key, bool fallback) const
{
    for (const Switch& option : m_switches) {
        if (option.key.size() == key.size() && sameText(option.key, key) && sameText(option.section, section))
            return option.value;
    }
    return fallback;
}
