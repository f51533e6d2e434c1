#pragma once

#include <QString>

#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zyl {

// One text per distinct value of a field within a reading of a rowset's rows (Recordset::
// currentTexts): a structure's rows, or a search's, repeat the same revision, status, class and
// dates, and each cell then shares the one text (implicitly shared) instead of holding its own
// copy. The values come as the rowset's UTF-8 and a text is made only for a value not seen
// before: a repeated value costs a comparison of its bytes. Fields whose values are all
// different (keys, names) stop being looked up once 256 different values were seen. The values
// seen are found by their bytes as they are (a QHash of QByteArray keys cost a tenth of a tree's
// fill in its hashing and its keys made for each look-up).
class FieldTexts {
public:
    // The text of the value (nullptr: the field is Null, read as ""), valid until the next take:
    // a cell copies it, so that a repeated value costs one reference more and no copy of a text.
    const QString& take(const char* utf8) {
        const std::string_view bytes(utf8 ? utf8 : "");
        if (m_hasLast && bytes == m_lastBytes) return m_last;
        if (m_open) {
            const auto it = m_seen.find(bytes);
            if (it != m_seen.cend()) {
                m_last = it->second;
            } else {
                m_last = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
                if (m_seen.size() < 256) m_seen.emplace(std::string(bytes), m_last);
                else m_open = false;
            }
        } else {
            m_last = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        }
        m_lastBytes.assign(bytes.data(), bytes.size());
        m_hasLast = true;
        return m_last;
    }

private:
    // Eight bytes at a time, each word mixed by a multiplication: the standard library's hash of
    // bytes cost a tenth of a fill's texts, a byte-by-byte hash more for a name of 40 bytes.
    struct BytesHash {
        using is_transparent = void;
        size_t operator()(std::string_view bytes) const noexcept {
            constexpr quint64 kMix = 0x9E3779B97F4A7C15ull;
            quint64 hash = quint64(bytes.size()) * kMix;
            const char* p = bytes.data();
            size_t left = bytes.size();
            for (; left >= 8; p += 8, left -= 8) {
                quint64 word;
                std::memcpy(&word, p, 8);
                hash = (hash ^ word) * kMix;
                hash ^= hash >> 32;
            }
            if (left > 0) {
                quint64 word = 0;
                std::memcpy(&word, p, left);
                hash = (hash ^ word) * kMix;
                hash ^= hash >> 32;
            }
            return size_t(hash);
        }
    };
    std::unordered_map<std::string, QString, BytesHash, std::equal_to<>> m_seen;
    std::string m_lastBytes;  // the last value's bytes (its buffer kept from value to value)
    QString m_last;
    bool m_hasLast = false;
    bool m_open = true;
};

}  // namespace zyl
