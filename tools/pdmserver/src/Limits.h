#pragma once
// The limits a request must keep (docs/PROTOCOL.md, section 5.4). Each one has its own
// refusal code, so a client learns which limit it met; none of them is near what the
// client really sends. Set once at start, before any request is served, and read by
// every worker.

#include "Codes.h"

#include <QString>

#include <stdexcept>

namespace pdm {

struct RequestLimits {
    // Element nesting of the request document, and bracket nesting of a condition run.
    // The client's requests nest six elements deep and its queries a few brackets.
    int maxDepth = 32;
    // Methods of one request. The client sends one or two, and a row-by-row carrier
    // holds one per selected row (a few thousand at most).
    int maxMethods = 10000;
    // SELECT_FIELDS children of one method. The client's field lists are a few dozen.
    int maxFields = 1000;
    // CONDITION elements of one query. A keyed query of 5,000 objects with two keys and
    // a bracket pair each is 20,000; a condition query typed by a user is a handful.
    int maxConditions = 20000;
    // Bytes of one reply's rows and values: as much as the client takes of a reply (its
    // reply limit, zyl::HttpClient::kDefaultReplyLimit), so that a structure the client can
    // open (every level of about a million rows, some 360 MB) is never refused here first. The
    // reply is held in memory until it is sent, as large as the client's own copy of it.
    qint64 maxReplyBytes = 384LL * 1024 * 1024;
    // Steps one STEPS parameter names ("10;20;30": the route-step component's changes). A
    // route holds a handful of steps; the component names those the user ticked.
    int maxSteps = 1000;
    // Bytes (UTF-8) of a search pattern: a condition's value holding "*" or "?". The find
    // dialog's patterns are as long as a field's value (a few hundred characters at most).
    int maxPatternBytes = 10000;
};

// The database compares patterns below 50,000 bytes, and a pattern's escapes may double its
// length: the pattern limit is set no higher than this.
inline constexpr int kMaxPatternBytesAllowed = 24999;

const RequestLimits& requestLimits();
void setRequestLimits(const RequestLimits& limits);

// "name=value" of the command line ("depth", "methods", "fields", "conditions",
// "reply", "steps", "pattern"); false with a reason when the name or value is not one of them.
bool setRequestLimit(RequestLimits& limits, const QString& assignment, QString* error);

// The codes of the limits, from the catalogue (Codes.h).
inline constexpr const char* kCodeTooDeep = code::TooDeep.text;
inline constexpr const char* kCodeTooManyMethods = code::TooManyMethods.text;
inline constexpr const char* kCodeTooManyFields = code::TooManyFields.text;
inline constexpr const char* kCodeTooManyConditions = code::TooManyConditions.text;
inline constexpr const char* kCodeReplyTooLarge = code::ReplyTooLarge.text;
inline constexpr const char* kCodeBadValue = code::BadValue.text;
inline constexpr const char* kCodeTooManySteps = code::TooManySteps.text;
inline constexpr const char* kCodePatternTooLong = code::PatternTooLong.text;

// A request refused by one of the limits (or a value that cannot be read) while a
// method runs: answered "ERROR" with the code and the sentence.
class RequestRefused : public std::runtime_error {
public:
    RequestRefused(const char* code, const QString& text)
        : std::runtime_error(text.toStdString()), code(QString::fromLatin1(code)), text(text) {}
    QString code;
    QString text;
};

}  // namespace pdm
