#pragma once
// Code 39 bar codes ("3 of 9"): the symbol characters of a text and the bars that draw
// them. Each character is nine elements, five bars and four spaces, three of them wide; a
// narrow element is one module, a wide one three, and one narrow space parts characters.
// The symbol starts and ends with "*". Code 39 writes 0-9, A-Z, "-", ".", blank, "$", "/",
// "+" and "%"; its full-ASCII form writes every character from 0 to 127 as one or two of
// those ("a" as "+A", "!" as "/A").

#include <QString>

#include <optional>

namespace zyl {

class Code39 {
public:
    // The symbol characters of the text, without the start and stop characters: the text
    // itself when Code 39 writes it and fullAscii is False, otherwise its full-ASCII form;
    // nothing when the text holds a character beyond 127 (or "*").
    static std::optional<QString> symbols(const QString& text, bool fullAscii);
    // The modules of a symbol text with the start and stop characters: "1" a bar module,
    // "0" a space module. Nothing when a character has no Code 39 pattern.
    static std::optional<QString> modules(const QString& symbols);
};

}  // namespace zyl
