/*
 * Builds the nutrient, heavy-metal and xenobiotic settings dialogs from tables that pair each
 * template field with a pointer to one member of WaterQualityCoefficients. Each subclass
 * constructor passes the base its template id and its groups of field and member tables. The
 * shared DoDataExchange walks the groups and fields in order and moves each field's text into the
 * double or int member it is paired with. The shared OnOK runs that exchange in save mode, then
 * checks every value against the edit ranges before it closes the dialog.
 */
#include "app/WQGlobalSettingsDlg.h"

#include "datalib/EditRanges.h"
#include "platform/Application.h"
#include "platform/DataExchange.h"
#include "resources/ResourceIds.h"

#include <iterator>

namespace {

using C = WaterQualityCoefficients;

// Number and Flag each set exactly one pointer. DoDataExchange and OnOK test only number, so any
// entry whose number pointer is null is treated as a flag.
constexpr WQSettingsMember Number(double C::* member) { return {member, nullptr}; }
constexpr WQSettingsMember Flag(int C::* member) { return {nullptr, member}; }

// The coefficients of the fields, in the order of the templates' fields.
constexpr WQSettingsMember NutrientMembers[] = {
    Number(&C::PhiLatitude), Number(&C::Emax),     Number(&C::Ftd),    Number(&C::Eaf),     Number(&C::ThetaRear),
    Number(&C::Rresp),       Number(&C::ThetaResp), Number(&C::Pmax),  Number(&C::PmTwo),   Number(&C::KBOD),
    Number(&C::ThetaBOD),    Number(&C::Ks),       Number(&C::AOne),   Number(&C::EOne),    Number(&C::ETwo),
    Number(&C::EThree),      Number(&C::KSOD),     Number(&C::ThetaSOD), Number(&C::Ksus),  Number(&C::Ksed),
    Number(&C::Ucrit),       Number(&C::YBOD),     Number(&C::Un),     Number(&C::Ub),      Number(&C::NOne),
    Number(&C::Knit),        Number(&C::ThetaNit), Number(&C::Ynit),   Number(&C::Ksden),   Number(&C::NTwo),
    Number(&C::Kden),        Number(&C::ThetaDen), Number(&C::Yp),     Number(&C::Up),      Number(&C::KPres),
    Number(&C::KPdep),       Number(&C::UPcrit),   Number(&C::Krel),   Number(&C::ThetaRel), Number(&C::Kads),
    Number(&C::ThetaAds)};
// Ucrit is the nutrients' own: every dialog edits the one value.
constexpr WQSettingsMember MetalMembers[] = {
    Number(&C::Koc), Number(&C::Kw),    Number(&C::KsSediment), Number(&C::Focw), Number(&C::Focs),
    Number(&C::Dzf), Number(&C::Fdzds), Number(&C::Fbiot),      Number(&C::Mw),   Number(&C::RhoDs),
    Number(&C::Ps),  Number(&C::Ws),    Number(&C::Rs),         Number(&C::Rp),   Number(&C::Ucrit)};
constexpr WQSettingsMember XenobioticMembers[] = {
    Number(&C::Kbw),  Number(&C::Kbs),  Number(&C::Khsw), Number(&C::Khss), Number(&C::ThetaB),
    Number(&C::AlphaL), Number(&C::Kpho), Number(&C::KH), Flag(&C::Bacid),  Flag(&C::Bbase),
    Number(&C::Pka),  Number(&C::Pkb),  Number(&C::Khac), Number(&C::Khne), Number(&C::Khal),
    Number(&C::RG),   Number(&C::PHw),  Number(&C::PHs),  Number(&C::Uwind)};

// Fields and members pair by index, so a table whose length differs from its template's field list
// fails to compile. A field added to a template needs its member added at the same position.
static_assert(std::size(NutrientMembers) == std::size(NutrientSettingsFields));
static_assert(std::size(MetalMembers) == std::size(MetalSettingsFields));
static_assert(std::size(XenobioticMembers) == std::size(XenobioticSettingsFields));

}  // namespace

const CRuntimeClass CWQSettingsDlg::Runtime{"CWQSettingsDlg", &CDialog::Runtime, nullptr};
const CRuntimeClass CWQGlobalSettingsDlg::Runtime{"CWQGlobalSettingsDlg", &CWQSettingsDlg::Runtime, nullptr};
const CRuntimeClass CHMGlobalSettingsDlg::Runtime{"CHMGlobalSettingsDlg", &CWQSettingsDlg::Runtime, nullptr};
const CRuntimeClass CXEGlobalSettingsDlg::Runtime{"CXEGlobalSettingsDlg", &CWQSettingsDlg::Runtime, nullptr};

// Groups copies the spans, not the tables. In the constructors shown, every span points at a
// namespace-level constexpr array, so it stays valid for the dialog's whole life.
CWQSettingsDlg::CWQSettingsDlg(UINT templateId, std::initializer_list<FieldGroup> groups, CWnd* parent)
    : CDialog(templateId, parent), Groups(groups)
{
    RegisterWQSettingsDialogs();
}

void CWQSettingsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    for (const FieldGroup& group : Groups) {
        // Once a field fails to parse, m_bFailed also ends each later group's loop before its
        // first field. The failing field is therefore the last one exchanged.
        for (std::size_t i = 0; i < group.fields.size() && !pDX->m_bFailed; ++i) {
            const WQSettingsMember& m = group.members[i];
            if (m.number) DDX_Text(pDX, group.fields[i].id, Values.*m.number);
            else DDX_Text(pDX, group.fields[i].id, Values.*m.flag);
        }
    }
}

void CWQSettingsDlg::OnOK()
{
    // False when a field does not parse; the framework has already shown its message, and the
    // dialog stays open.
    if (!UpdateData(TRUE)) return;
    for (const FieldGroup& group : Groups) {
        for (std::size_t i = 0; i < group.fields.size(); ++i) {
            const WQSettingsMember& m = group.members[i];
            const double value = m.number ? Values.*m.number : double(Values.*m.flag);
            // Flags are checked against the WQFlag range and all other members against
            // WQAnyNumber. An empty refusal means the value is accepted.
            const std::string refusal = VQXEditRanges::Refusal(VQXEditRanges::WQRange(m.number ? WQAnyNumber : WQFlag),
                                                               value, "", group.fields[i].label);
            if (refusal.empty()) continue;
            AfxMessageBox(refusal, MB_OK | MB_ICONEXCLAMATION);
            // Only the first refused field is reported and given focus; the return keeps the
            // dialog open without checking the rest.
            if (CWnd* field = GetDlgItem(group.fields[i].id)) field->SetFocus();
            return;
        }
    }
    CDialog::OnOK();
}

CWQGlobalSettingsDlg::CWQGlobalSettingsDlg(CWnd* parent)
    : CWQSettingsDlg(IDD_WQ_GLOBAL_SETTINGS, {{NutrientSettingsFields, NutrientMembers}}, parent)
{
}

CHMGlobalSettingsDlg::CHMGlobalSettingsDlg(CWnd* parent)
    : CWQSettingsDlg(IDD_HM_GLOBAL_SETTINGS, {{MetalSettingsFields, MetalMembers}}, parent)
{
}

// The xenobiotic template carries the metal fields and then the xenobiotic fields. The two groups
// are exchanged and checked in that order.
CXEGlobalSettingsDlg::CXEGlobalSettingsDlg(CWnd* parent)
    : CWQSettingsDlg(IDD_XE_GLOBAL_SETTINGS,
                     {{MetalSettingsFields, MetalMembers}, {XenobioticSettingsFields, XenobioticMembers}}, parent)
{
}
