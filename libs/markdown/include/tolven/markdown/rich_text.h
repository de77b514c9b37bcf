#pragma once
// Our rich text: the subset of Qt's HTML that QML Text and TextEdit (Text.RichText) show.
// Everything that comes from a message is escaped; no received markup is ever passed on.

#include <QString>
#include <QStringView>

namespace tolven::markdown {

// The looks the message view's builders give: merged into the surrounding text's font, so
// they carry a colour only.
inline constexpr const char *kExampleColor = "#212121";  // "#word" elements
inline constexpr const char *kCodeSpanColor = "#1c8102"; // inline code

// Appends text escaped for rich text. Runs of blanks keep their width: every blank after
// another blank (and a blank at the start, when lastWasSpace is set) becomes &nbsp;.
// lastWasSpace carries across calls so one paragraph's pieces join up.
void appendEscaped(QString &out, QStringView text, bool &lastWasSpace);

// Text escaped for an attribute value in double quotes.
QString escapeAttribute(QStringView text);

// Plain escaping with no blank handling (for code, which keeps white space by its style).
QString escapeCode(QStringView text);

} // namespace tolven::markdown
