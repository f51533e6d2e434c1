#pragma once
// modReplyMessages: the first message of a server reply as the workspace shows it,
// "ERROR = [code]text".
//
// The communication wrapper hands a reply's messages back in one of two shapes: a
// two-dimensional array (row i: (i, 0) the code, (i, 1) the text) or one text (the first
// message's "code: text"), and the wrapper of this program gives the text. A reader that looks
// only for the array shows nothing at all for the text, so every reader of the messages takes
// them here.

#include <QString>
#include <QVariant>

class clsCommWrapper2;

namespace zylsp::modReplyMessages {

// "ERROR = [code]text" of the first message: the array's first row; for one text the code and
// description of the first message of the wrapper's parsed reply (its first method response's,
// else the reply's own), or "ERROR = [text]" when the wrapper has no such message. "" when
// there is no message at all.
QString composedFirstMessage(const QVariant& messages, clsCommWrapper2* comm);

// "ERROR = [code]text" of the first message of the wrapper's parsed reply (its first method
// response's, else the reply's own); "" when it has none.
QString composedParsedMessage(clsCommWrapper2& comm);

}  // namespace zylsp::modReplyMessages
