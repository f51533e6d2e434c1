#pragma once
// Numbers between their form on the wire and the form the user reads and types.
//
// On the wire a number has "." as its decimal separator and no grouping ("1234.5"),
// whatever the user's locale. The user sees and types it with the separators of the
// user's locale (QLocale(), the program's default locale): "1.234,5" with "," as
// decimal and "." as thousands separator. The display form groups the whole part by
// thousands, shows at least one whole digit and up to fifteen decimals (rounded half
// up), and no decimal separator for a whole number: "#,##0.###############".
//
// The digits are converted as text, not through a binary floating-point value, so the
// fifteen decimals shown are the server's own digits.

#include <QString>

namespace modRegional {

// The user's decimal separator and thousands separator.
QString GetDecimalSpecifier();
QString GetthousandSpecifier();

// A server number text in display form. Blanks only give "". A text holding the user's
// decimal separator twice or more is returned unchanged. Otherwise every "." becomes the
// user's decimal separator and the number is shown in display form; a text that is then
// no number is returned in that form (without a trailing decimal separator).
QString ServerToDisplayNumber(const QString& text);

// A display number text (the user's separators) in server form. Blanks only give ""; a
// text that is no number by the user's settings is returned unchanged. Otherwise, with
// the surrounding blanks removed, the thousands separators are dropped, the decimal
// separator becomes "." and a trailing "." is dropped.
QString DisplayToServerNumber(const QString& text);

// Whether a text is a number by the user's settings: with toDisplay, whether its display
// form (ServerToDisplayNumber) is one. Never raises.
bool IsNumberText(const QString& text, bool toDisplay);

}  // namespace modRegional
