#pragma once

#include <QString>

#include <vector>

/// The user's options. It answers from memory, quickly and from any thread: the match keys ask it for every row.
class QuillIniCfgFile
{
public:
    static QuillIniCfgFile* instance();

    /// Takes the options of an ini file in place of the present ones; an empty path leaves only the defaults.
    /// A missing file throws. Not while a build is running.
    void load(const QString& path);

    bool readBool(const QString& section, const QString& key, bool fallback) const;

private:
    struct Switch
    {
        QString section;
        QString key;
        bool value;
    };
    std::vector<Switch> m_switches;
};
