#include "ModelCodec.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vela {

namespace {

enum Major : std::uint8_t { Unsigned, Negative, Bytes, Text, Array, Map, Tag, Simple };

struct Head
{
    Major major;
    std::uint64_t argument;
};

/// Walks the items of the model's CBOR as the decoder would, without keeping them. Only the texts are followed: each
/// text that is given takes the next number, and a name may be that number, so the scan notes which numbers stand for
/// the name that it looks for.
class Scan
{
public:
    Scan(CborPieces& cbor, const QString& name) : m_cbor(cbor), m_name(name) {}

    bool holdsDatabase()
    {
        require(enter() == 4, "the model is no list of four");
        const Head signature = head();
        std::array<char, sizeof(kFormatName) - 1> bytes{};
        require(signature.major == Text && signature.argument == bytes.size(), "it has the wrong signature");
        read(bytes.data(), bytes.size());
        require(std::string_view(bytes.data(), bytes.size()) == kFormatName, "it has the wrong signature");
        note({bytes.data(), bytes.size()});
        const Head version = head();
        require(version.major == Unsigned && version.argument == kFormatVersion, "it has another format version");
        skipItem(); // the variables
        for (std::uint64_t databases = enter(); databases > 0; --databases) {
            require(enter() == 3, "a database is no list of three");
            if (isName())
                return true;
            // Nothing of the last database is needed: a plain model, which has but one, is not read beyond its name.
            if (databases == 1)
                break;
            skipItem(); // the alias name
            skipItem(); // the tables
        }
        return false;
    }

private:
    /// Whether the text here is the name.
    bool isName()
    {
        const Head here = head();
        if (here.major == Unsigned)
            return std::ranges::find(m_named, here.argument) != m_named.end();
        require(here.major == Text, "a text is missing");
        return takeText(here.argument);
    }

    std::uint64_t enter()
    {
        const Head here = head();
        require(here.major == Array, "a list is missing");
        return here.argument;
    }

    /// Passes over one whole item, nested ones and all.
    void skipItem()
    {
        std::uint64_t pending = 1;
        std::vector<std::uint64_t> outer;
        constexpr size_t kDeepest = 4096;
        while (true) {
            while (pending == 0) {
                if (outer.empty())
                    return;
                pending = outer.back();
                outer.pop_back();
            }
            --pending;
            const Head here = head();
            switch (here.major) {
            case Bytes:
                skip(here.argument);
                break;
            case Text:
                takeText(here.argument);
                break;
            case Array:
            case Map:
                require(outer.size() < kDeepest, "it nests too deep");
                require(here.major == Array || here.argument <= UINT64_MAX / 2, "a length reaches beyond its end");
                outer.push_back(pending);
                pending = here.major == Map ? here.argument * 2 : here.argument;
                break;
            case Tag:
                ++pending;
                break;
            default:
                break;
            }
        }
    }

    /// Takes a text of `size` bytes as the next one given, and tells whether it is the name. Only a text of as many
    /// bytes as the name may have is looked at.
    bool takeText(std::uint64_t size)
    {
        constexpr std::uint64_t kLongestUnit = 3; // in UTF-8, of a unit of the basic plane; a pair takes four bytes
        const auto units = static_cast<std::uint64_t>(m_name.size());
        std::array<char, kLongestName> copy; // NOLINT(cppcoreguidelines-pro-type-member-init): read() fills it
        if (size < units || size > kLongestUnit * units || size > copy.size()) {
            skip(size);
            return note({});
        }
        if (m_piece.size() >= size) {
            const std::string_view text = m_piece.substr(0, size);
            m_piece.remove_prefix(size);
            return note(text);
        }
        read(copy.data(), size);
        return note({copy.data(), static_cast<size_t>(size)});
    }

    /// Numbers the text, and tells whether it is the name.
    bool note(std::string_view text)
    {
        const std::uint64_t number = m_texts++;
        if (text.empty() || !spellsName(text))
            return false;
        m_named.push_back(number);
        return true;
    }

    bool spellsName(std::string_view bytes) const
    {
        const bool isAscii = std::ranges::all_of(bytes, [](char c) { return static_cast<std::uint8_t>(c) < 0x80; });
        if (isAscii) {
            if (bytes.size() != static_cast<size_t>(m_name.size()))
                return false;
            for (size_t i = 0; i < bytes.size(); ++i) {
                if (QChar(bytes[i]).toCaseFolded() != m_name[static_cast<int>(i)].toCaseFolded())
                    return false;
            }
            return true;
        }
        // The decoder keeps a leading byte order mark, which no name has.
        if (bytes.starts_with("\xEF\xBB\xBF"))
            return false;
        // Each byte but those that continue a character starts a unit, and one of four bytes starts a pair.
        int units = 0;
        for (const char c : bytes) {
            const auto code = static_cast<std::uint8_t>(c);
            units += (code & 0xC0) != 0x80 ? 1 : 0;
            units += code >= 0xF0 ? 1 : 0;
        }
        if (units != m_name.size())
            return false;
        return QString::fromUtf8(bytes.data(), static_cast<int>(bytes.size())).compare(m_name, Qt::CaseInsensitive) ==
               0;
    }

    Head head()
    {
        constexpr std::uint8_t kOneByte = 24;
        constexpr std::uint8_t kFirstReserved = 28; // then 31, an unknown length, which a model never has
        constexpr size_t kLongestHead = 9;
        if (m_piece.size() >= kLongestHead) [[likely]] {
            // All of it is at hand.
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(m_piece.data());
            const auto major = static_cast<Major>(bytes[0] >> 5);
            const std::uint8_t extra = bytes[0] & 0x1F;
            if (extra < kOneByte) {
                m_piece.remove_prefix(1);
                return {major, major == Simple ? 0U : std::uint64_t{extra}};
            }
            require(extra < kFirstReserved, "a length is not known");
            const int count = 1 << (extra - kOneByte);
            std::uint64_t argument = 0;
            // A simple value's following bytes are its value, not a length.
            if (major != Simple) {
                for (int i = 1; i <= count; ++i)
                    argument = argument << 8 | bytes[i];
            }
            m_piece.remove_prefix(1 + count);
            return {major, argument};
        }
        const auto initial = static_cast<std::uint8_t>(byte());
        const auto major = static_cast<Major>(initial >> 5);
        const std::uint8_t extra = initial & 0x1F;
        require(extra < kFirstReserved, "a length is not known");
        std::uint64_t argument = extra;
        if (extra >= kOneByte) {
            argument = 0;
            for (int count = 1 << (extra - kOneByte); count > 0; --count)
                argument = argument << 8 | static_cast<std::uint8_t>(byte());
        }
        return {major, major == Simple ? 0 : argument};
    }

    char byte()
    {
        refill();
        const char value = m_piece.front();
        m_piece.remove_prefix(1);
        return value;
    }

    void read(char* data, std::uint64_t size)
    {
        while (size > 0) {
            refill();
            const size_t part = std::min<std::uint64_t>(size, m_piece.size());
            std::memcpy(data, m_piece.data(), part);
            m_piece.remove_prefix(part);
            data += part;
            size -= part;
        }
    }

    void skip(std::uint64_t size)
    {
        while (size > 0) {
            refill();
            const size_t part = std::min<std::uint64_t>(size, m_piece.size());
            m_piece.remove_prefix(part);
            size -= part;
        }
    }

    void refill()
    {
        if (m_piece.empty())
            m_piece = m_cbor.next();
        require(!m_piece.empty(), "it is cut short");
    }

    static void require(bool condition, const char* problem)
    {
        if (!condition) [[unlikely]]
            fail(QStringLiteral("the model is damaged: %1").arg(QLatin1String(problem)));
    }

    static constexpr size_t kLongestName = 256;

    CborPieces& m_cbor;
    const QString& m_name;
    std::string_view m_piece;
    std::uint64_t m_texts = 0;
    std::vector<std::uint64_t> m_named;
};

} // namespace

bool holdsDatabase(CborPieces& cbor, const QString& name)
{
    return Scan(cbor, name).holdsDatabase();
}

} // namespace vela
