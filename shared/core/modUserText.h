#pragma once
// Texts as the user reads them, and values as the user types them.
//
// Captions. A grid column, a message or a list names a field by its caption, never by its
// key "TABLE.FIELD": FieldCaption("ITEM.ITEM_KEY") is the resource text of the field's
// "UI_LABEL" in the UI definition ("ui_def.xml" of the download folder; the first ATTR of
// that ID, object or link attribute); a field the definition does not label reads as its
// field name made readable ("ITEM.ELEMENT_ID" -> "Element id"). A stored value of a list
// (a user-defined type, "udtypes.xml") or a status reads as its short description:
// ValueCaption("ITEM.ITEM_CLASS", "STD") -> "Standard", ValueCaption("ITEM.STATUS",
// "UNDEFINED") -> "In work". The field's list is the user-defined type its object
// definition names ("objdef.xml", CLASS_REFERENCE "ZZ_UDCDTYPE", ATTR_REFERENCE), and for a
// field named STATUS the type "STATUS". A value the list does not hold reads as it is.
// The files are read once and again whenever one of them changes.
//
// Server replies. A message's description begins with its code ("E-000006-REQ-BAD_VALUE:
// the value "abc" of CHILD_LINKS.QUANTITY is not a number"); the user reads the sentence
// after it, with the captions of the object types and fields it names ("The value "abc" of
// Quantity is not a number.", "Item P-1300 C is locked in the engineering order EO-1."), and
// the code stays for the log. This module is the one place that turns a server's message into
// what the user reads; every window that shows one shows it through UserMessage.
//
// Typed values. ReadTypedValue reads what the user typed into a field of a data type, and
// answers either the value to send (dates in their wire form "MM/DD/YYYY", numbers with "."
// and no grouping) or one sentence that names the field and the rule it breaks: a date that
// is no date, a number that is no number, a text longer than its field, a value its list
// does not hold. The sentences are resource texts ("zylres.xml", MSG_VALUE_*), built into
// this module in English for a resource file that lacks them.

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace modUserText {

// ---- Server replies -------------------------------------------------------------------------

// The server's message code at the start of a description ("E-000006-REQ-BAD_VALUE",
// "E-00080001", "S-040201-LINK-EXISTS"), or "" when it starts with none.
// The text the client composed around a message ("ERROR = [code]text", "ERROR = [code: text]")
// is read as the message itself.
QString ServerCode(const QString& description);
// The description as a sentence: the code and the ": " after it dropped (and the client's
// "ERROR = [...]" around it), the object types, statuses and field keys it names by their
// captions (a type word standing alone, "ITEM", in small letters inside the sentence: "item";
// a status, "RELEASED": "released"; a field key the definitions or the resources know,
// "CHILD_LINKS.QUANTITY": "Quantity"), the first
// letter upper-cased, a full stop added where the text ends without one. A description that is
// only a code reads as "The server refused the request (code)."; an empty one stays empty.
QString ServerSentence(const QString& description);
// What a window shows of a server's message (a description, a message's "code: text", the
// client's "ERROR = [...]" around one): its sentence (above); the whole text, code and all, is
// written to the log when it carries a code.
QString UserMessage(const QString& text);
// The caption of an object type ("ITEM" -> "Item", "EO" -> "Engineering order"): the resource
// text of the type's "UI_LABEL" in the UI definition, else the built-in English caption of the
// types the server's messages name, else the type's name made readable.
QString TypeCaption(const QString& objectType);
// An object as a sentence names it: its type's caption in small letters and its key values
// ("item P-1000 B", "engineering order EO-1").
QString ObjectText(const QString& objectType, const QStringList& keyValues);

// ---- Captions -------------------------------------------------------------------------------

QString FieldCaption(const QString& field);
// The field's UI type ("UI_TYPE" of the UI definition: "string", "date", "double", ...); ""
// when the definition does not give one.
QString FieldType(const QString& field);
// The field's length ("UI_LENGTH": the most characters of a text); 0 when none is given.
int FieldLength(const QString& field);
QString ValueCaption(const QString& field, const QString& value);
// The user-defined type that lists the field's values ("" when none).
QString ListTypeOf(const QString& field);
// The values of a user-defined type as (stored value, caption), in the file's order.
QList<QPair<QString, QString>> ListValues(const QString& udType);
// The captions of the field's list by stored value (values without a caption left out); empty
// when the field has no list. A grid column of the field shows these.
QHash<QString, QString> ListCaptions(const QString& field);

// ---- Typed values ---------------------------------------------------------------------------

enum class ValueKind { Text, Number, WholeNumber, Date };

// The kind of a field by its UI type ("UI_TYPE"/"ATTR_TYPE", compared without regard to
// case: "date"/"DATE_TYPE" dates, "double"/"DOUBLE_TYPE"/"NUMBER" numbers,
// "long"/"LONG_TYPE"/"INTEGER" whole numbers, any other text).
ValueKind KindOfType(const QString& uiType);

struct TypedValue {
    QString wire;     // what is sent, when `problem` is empty
    QString problem;  // the sentence for the user; empty when the value is good
    bool ok() const { return problem.isEmpty(); }
};

// Reads a typed value of a field (`caption` names it in the sentence). Blank text is an
// empty value. Dates: the user's short date format, an ISO date or the wire form; the
// tokens "FOREVER" and "(**Today**)" pass as they are. Numbers: the user's separators;
// a whole number is a number from -2147483648 to 2147483647 (decimals within the range
// pass, as the attributes grid has always let them). Texts: at most `maxLength`
// characters (0: any length), never cut. A non-empty `list` holds the values allowed.
TypedValue ReadTypedValue(const QString& caption, const QString& typed, ValueKind kind, int maxLength = 0,
                          const QStringList& list = QStringList());

// The sentences for a value its list does not hold, a text over its length, a date that
// is no date.
QString NotInListSentence(const QString& caption, const QString& typed);
QString NotADateSentence(const QString& caption, const QString& typed);
// A find number: a whole number of digits, not negative.
QString NotAFindNumberSentence(const QString& caption, const QString& typed);
QString TooLongSentence(const QString& caption, const QString& typed, int maxLength);

// Why a field of a released object does not change (the server keeps every field of a revision
// that is released, under change or obsolete, but those the UI definition marks
// UI_RELEASED_EDIT): "Item P-1000 A is under change: its Name does not change." (resource text
// "MSG_FIELD_KEPT_WHEN_RELEASED").
QString KeptWhenReleasedSentence(const QString& objectType, const QStringList& keyValues, const QString& status,
                                 const QString& field);

// Why a command is greyed when the session has no current project (the login's project left
// empty: all of the user's projects are read, none is written to): resource text
// "MSG_NEEDS_PROJECT".
QString NoProjectSentence();

// A date in the user's form, for an example in a sentence (today's date).
QString ExampleDate();

// The title of the box that shows one of these sentences (resource text "TTL_INVALID_VALUE").
QString InvalidValueTitle();

// Characters (code points) of a text: a character beyond U+FFFF counts once.
int CharacterCount(const QString& text);

}  // namespace modUserText
