#pragma once
// The phrase panel's insertion into a chat input: " keyword " goes in at the selection's
// base (a selected range stays), or at the end when the input has no cursor yet.
// Positions count UTF-16 units, as QString does.

#include <QString>

namespace tolven {

struct PhraseInsertion
{
    QString text;   // the input's new text
    int cursor = 0; // the collapsed cursor, directly after the inserted phrase
};

// selectionBase: the selection's base (anchor); -1 (any negative) when the input has no
// cursor; beyond the text counts as its end.
PhraseInsertion insertPhrase(const QString &text, int selectionBase, const QString &keyword);

} // namespace tolven
