// The '&' prefixes of a label's text, which mark the character a mnemonic underlines.
#pragma once

#include <QString>

// The text as a label shows it: "&&" is one '&' and a single '&' (the prefix of a mnemonic)
// goes.
QString StripPrefixes(const QString& text);
