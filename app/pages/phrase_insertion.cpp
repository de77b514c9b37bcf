/*
 * Builds the input's new text and cursor for a tapped phrase: the space-padded keyword goes in at
 * the clamped selection base, or at the end when the base is negative.
 */
#include "phrase_insertion.h"

namespace tolven {

PhraseInsertion insertPhrase(const QString &text, int selectionBase, const QString &keyword)
{
    const QString phrase = QLatin1Char(' ') + keyword + QLatin1Char(' ');
    if (selectionBase < 0) {
        const QString out = text + phrase;
        return {out, int(out.size())};
    }
    qsizetype at = std::min<qsizetype>(selectionBase, text.size());
    // Never split a surrogate pair: an emoji stays whole.
    if (at > 0 && at < text.size() && text.at(at - 1).isHighSurrogate() && text.at(at).isLowSurrogate())
        ++at;
    return {text.left(at) + phrase + text.mid(at), int(at + phrase.size())};
}

} // namespace tolven
