/*
 * Copies the text, dropping each '&' that has a character after it and keeping that character, so
 * "&&" gives "&" and a trailing '&' goes.
 */
#include "platform/Mnemonics.h"

QString StripPrefixes(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        else if (text[i] == u'&') continue;
        out.append(text[i]);
    }
    return out;
}
