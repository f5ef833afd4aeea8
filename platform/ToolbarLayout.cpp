// The toolbars' buttons and the user's toolbars in the application's settings, beside the
// window's placement and the bars' docking state. One array entry per bar whose buttons are
// not its template's, and per user toolbar:
//
//   ToolBars/<n>/Id       the bar's control id
//   ToolBars/<n>/Name     a user toolbar's title
//   ToolBars/<n>/Buttons  the command ids in order, 0 for a separator
//
// The settings file may have been edited or damaged: what cannot be read is skipped.
#include "platform/Frame.h"

#include "platform/Resources.h"
#include "platform/Text.h"

#include <QSettings>
#include <QStringList>

#include <algorithm>
#include <charconv>

namespace {

constexpr const char* ToolBarsArray = "ToolBars";
constexpr const char* IdKey = "Id";
constexpr const char* NameKey = "Name";
constexpr const char* ButtonsKey = "Buttons";

QString SettingsKey(const char* key)
{
    return QString::fromLatin1(key);
}

// The numbers of a stored button list, read as far as its first most parts; a part that is no
// number is skipped. The list may come back as one string with commas (quoted when written)
// or as a list of strings.
std::vector<UINT> ReadButtons(const QVariant& value, std::size_t most)
{
    std::vector<UINT> ids;
    std::size_t read = 0;
    for (const QString& item : value.toStringList()) {
        for (const QStringView part : QStringView(item).split(QLatin1Char(','))) {
            if (read++ == most) return ids;
            const std::string digits = part.trimmed().toString().toStdString();
            UINT id = 0;
            const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
            if (!digits.empty() && error == std::errc() && end == digits.data() + digits.size()) ids.push_back(id);
        }
    }
    return ids;
}

}  // namespace

void CFrameWnd::SaveToolBars(QSettings& settings) const
{
    settings.remove(SettingsKey(ToolBarsArray));
    settings.beginWriteArray(SettingsKey(ToolBarsArray));
    int entry = 0;
    for (const CToolBar* bar : GetToolBars()) {
        const std::vector<UINT> buttons = bar->GetButtons();
        if (!bar->IsUserToolBar()) {
            // A bar as its template made it needs no entry: a later template of the program shows.
            const ToolbarTemplate* tmpl = FindToolbarTemplate(bar->GetTemplateId());
            if (!tmpl || tmpl->buttons == buttons) continue;
        }
        settings.setArrayIndex(entry++);
        settings.setValue(SettingsKey(IdKey), bar->GetDlgCtrlID());
        if (bar->IsUserToolBar()) settings.setValue(SettingsKey(NameKey), Cp1252ToQString(bar->GetWindowText()));
        QStringList ids;
        for (UINT id : buttons) ids << QString::number(id);
        settings.setValue(SettingsKey(ButtonsKey), ids.join(QLatin1Char(',')));
    }
    settings.endArray();
}

void CFrameWnd::RestoreToolBars(QSettings& settings)
{
    // However many entries the file claims, no more than every bar once is read.
    const int stored = settings.beginReadArray(SettingsKey(ToolBarsArray));
    const int readable = std::min(stored, int(GetToolBars().size()) + MaxUserToolBars);
    // A bar saves each command once, with a separator between two: what a longer (hand-made)
    // list holds past that length is not read.
    const std::vector<UINT> allowed = GetToolbarCommandIds();
    const std::size_t longest = 2 * allowed.size();
    std::vector<UINT> restored;
    for (int i = 0; i < readable; ++i) {
        settings.setArrayIndex(i);
        bool isNumber = false;
        const UINT id = settings.value(SettingsKey(IdKey)).toUInt(&isNumber);
        if (!isNumber || std::find(restored.begin(), restored.end(), id) != restored.end()) continue;
        CToolBar* bar = GetToolBar(id);
        if (!bar && IsUserToolBarId(id)) {
            // A name that is empty or another bar's is refused, and the bar with it.
            const std::string name = QStringToCp1252(settings.value(SettingsKey(NameKey)).toString());
            bar = reinterpret_cast<CToolBar*>(SendMessage(ToolbarCreateMessage(), id, reinterpret_cast<LPARAM>(&name)));
        }
        if (!bar) continue;
        restored.push_back(id);
        if (settings.contains(SettingsKey(ButtonsKey)))
            bar->SetButtons(ReadButtons(settings.value(SettingsKey(ButtonsKey)), longest), allowed);
    }
    settings.endArray();
}
