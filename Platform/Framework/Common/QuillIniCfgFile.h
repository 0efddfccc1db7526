#pragma once

#include <QString>

#include <vector>

/// The user's options. It answers from memory, quickly and from any thread: the match keys ask it for every row.
class QuillIniCfgFile
{
public:
    static QuillIniCfgFile* instance();

    /// Takes the options of an ini file in place of the present ones; an empty path leaves only the defaults.
    /// A missing file throws, and so does one that holds anything but the known options, each once and in its own
    /// section, with a boolean value: a line that cannot be taken as it was meant names the file, the line and the
    /// key, and the present options stay. Not while a build is running.
    void load(const QString& path);

    bool readBool(const QString& section, const QString& key, bool fallback) const;

private:
    struct Switch
    {
        QString section;
        QString key;
        bool value;
    };
    static std::vector<Switch> parse(const QString& path, QString text);

    std::vector<Switch> m_switches;
};
