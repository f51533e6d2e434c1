/*
 * Turns a password into a salted, deliberately slow hash and checks a password against a stored
 * one. hashPassword and verifyPassword both go through pbkdf2Sha256, so a check repeats the
 * derivation with the salt, iteration count and length read from the stored text. Each derivation
 * keys one HmacSha256 with the password, and every mac starts from copies of its two prepared
 * Sha256 states. The functions share no mutable state of their own.
 */
#include "PasswordHash.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>

namespace pdm {

namespace {

// SHA-256 with a reusable state, so that HMAC's inner and outer key blocks are
// compressed once per password rather than once per iteration.
struct Sha256 {
    quint32 h[8];
    // n must stay within 1 to 31: a shift by 32 bits is undefined.
    static quint32 rotr(quint32 x, int n) { return (x >> n) | (x << (32 - n)); }

    // Must run before the first compress, since h has no initial value.
    void init() {
        static const quint32 iv[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
        std::copy(iv, iv + 8, h);
    }

    // Reads exactly 64 bytes and folds them into h, so blocks must come in message order.
    void compress(const unsigned char* block) {
        static const quint32 k[64] = {
            0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
            0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
            0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
            0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
            0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
            0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
            0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
            0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
        quint32 w[64];
        // Words are big-endian whatever the machine: bytes 61 62 63 80 (hex) give 0x61626380.
        for (int i = 0; i < 16; ++i)
            w[i] = quint32(block[4 * i]) << 24 | quint32(block[4 * i + 1]) << 16 | quint32(block[4 * i + 2]) << 8 |
                   quint32(block[4 * i + 3]);
        for (int i = 16; i < 64; ++i) {
            const quint32 s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const quint32 s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        quint32 a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
        for (int i = 0; i < 64; ++i) {
            const quint32 t1 = hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
            const quint32 t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            // The order matters: each variable is copied on before it is overwritten, and e takes
            // the old d.
            hh = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        h[0] += a; h[1] += b; h[2] += c; h[3] += d; h[4] += e; h[5] += f; h[6] += g; h[7] += hh;
    }

    // Finishes a message of `prefixBytes` already compressed bytes plus `tail`.
    void finish(const unsigned char* tail, size_t tailLength, quint64 prefixBytes, unsigned char out[32]) {
        unsigned char block[128] = {};
        std::copy(tail, tail + tailLength, block);
        block[tailLength] = 0x80;
        // The marker byte and the 8-byte length need 9 bytes: a tail of 55 fits one block, one of
        // 56 takes two.
        const size_t blocks = tailLength + 9 <= 64 ? 1 : 2;
        // The length covers the whole message: a 32-byte tail after a 64-byte key block gives 96 *
        // 8 = 768 bits.
        const quint64 bits = (prefixBytes + tailLength) * 8;
        for (int i = 0; i < 8; ++i) block[blocks * 64 - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
        for (size_t b = 0; b < blocks; ++b) compress(block + 64 * b);
        for (int i = 0; i < 8; ++i) {
            out[4 * i] = static_cast<unsigned char>(h[i] >> 24);
            out[4 * i + 1] = static_cast<unsigned char>(h[i] >> 16);
            out[4 * i + 2] = static_cast<unsigned char>(h[i] >> 8);
            out[4 * i + 3] = static_cast<unsigned char>(h[i]);
        }
    }
};

struct HmacSha256 {
    Sha256 inner, outer;  // states after the key blocks

    explicit HmacSha256(const QByteArray& keyText) {
        unsigned char key[64] = {};
        // Only a key over 64 bytes is replaced by its digest; one of exactly 64 is used as it is,
        // and shorter ones are padded with zeros.
        if (keyText.size() > 64) {
            const QByteArray digest = QCryptographicHash::hash(keyText, QCryptographicHash::Sha256);
            std::copy(digest.begin(), digest.end(), key);
        } else {
            std::copy(keyText.begin(), keyText.end(), key);
        }
        unsigned char pad[64];
        for (int i = 0; i < 64; ++i) pad[i] = key[i] ^ 0x36;
        inner.init();
        inner.compress(pad);
        for (int i = 0; i < 64; ++i) pad[i] = key[i] ^ 0x5c;
        outer.init();
        outer.compress(pad);
    }

    // out may be the same buffer as data: the input is fully read before the outer finish writes
    // there.
    void mac(const unsigned char* data, size_t length, unsigned char out[32]) const {
        Sha256 s = inner;
        size_t offset = 0;
        for (; length - offset >= 64; offset += 64) s.compress(data + offset);
        unsigned char innerDigest[32];
        // The 64 counts the key block already compressed in the constructor.
        s.finish(data + offset, length - offset, 64 + offset, innerDigest);
        Sha256 o = outer;
        o.finish(innerDigest, 32, 64, out);
    }
};

}  // namespace

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length) {
    const HmacSha256 hmac(password);
    QByteArray derived;
    // Each round yields 32 bytes: a length of 40 takes two rounds, and the 64 bytes are cut to 40
    // at the end.
    for (quint32 block = 1; derived.size() < length; ++block) {
        QByteArray first = salt;
        // The block number follows the salt as four big-endian bytes, so each block starts from a
        // different message.
        first.append(char((block >> 24) & 0xff)).append(char((block >> 16) & 0xff));
        first.append(char((block >> 8) & 0xff)).append(char(block & 0xff));
        unsigned char u[32], t[32];
        hmac.mac(reinterpret_cast<const unsigned char*>(first.constData()), size_t(first.size()), u);
        std::copy(u, u + 32, t);
        // Starts at 1 because the first mac above is already one iteration.
        for (int i = 1; i < iterations; ++i) {
            hmac.mac(u, 32, u);
            for (int j = 0; j < 32; ++j) t[j] ^= u[j];
        }
        derived.append(reinterpret_cast<const char*>(t), 32);
    }
    return derived.left(length);
}

// iterations must lie within 1 to 10000000, or verifyPassword refuses the result.
QString hashPassword(const QString& password, int iterations) {
    QByteArray salt(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), int(salt.size() / 4));
    const QByteArray hash = pbkdf2Sha256(password.toUtf8(), salt, iterations);
    // Base64 contains no '$', so the text splits back into exactly four parts.
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool verifyPassword(const QString& password, const QString& stored) {
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256")) return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // The upper bound limits how long a stored value can keep a check busy.
    if (!ok || iterations < 1 || iterations > 10000000) return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    // An empty expected hash would leave the comparison below nothing to compare, and any password
    // would match.
    if (salt.isEmpty() || expected.isEmpty()) return false;
    const QByteArray actual = pbkdf2Sha256(password.toUtf8(), salt, iterations, int(expected.size()));
    unsigned char diff = 0;
    // Gathers the differences of all bytes instead of stopping at the first, so the time doesn't
    // show where they differ.
    for (int i = 0; i < expected.size(); ++i) diff |= static_cast<unsigned char>(actual[i] ^ expected[i]);
    return diff == 0;
}

}  // namespace pdm
