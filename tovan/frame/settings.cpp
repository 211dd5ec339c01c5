#include "tovan/frame/settings.h"

#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/vb/value.h"

#include <optional>

namespace tovan {

namespace {

std::optional<bool> settingBool(const QVariant& value) {
    if (vb::IsNull(value)) return std::nullopt;
    const QString text = vb::Text(value).trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok) return std::nullopt;
    return number != 0;
}

std::optional<float> settingNumber(const QVariant& value) {
    if (vb::IsNull(value)) return std::nullopt;
    // Read independently of the machine's locale: a point is the decimal separator.
    bool ok = false;
    const float number = vb::Text(value).trimmed().toFloat(&ok);
    if (!ok) return std::nullopt;
    return number;
}

void setText(QString& field, const QVariant& value) {
    if (!vb::IsNull(value)) field = vb::Text(value);
}
void setBool(bool& field, const QVariant& value) {
    if (auto b = settingBool(value)) field = *b;
}
void setNumber(float& field, const QVariant& value) {
    if (auto n = settingNumber(value)) field = *n;
}

} // namespace

void LoadCheckinSettings(CheckinSettings& s, const std::vector<std::pair<QVariant, QVariant>>& rows) {
    for (const auto& [idValue, value] : rows) {
        const QString id = vb::Text(idValue);
        if (id == QLatin1String("mode"))
            setText(s.mode, value);
        else if (id == QLatin1String("mult_inc"))
            setText(s.mult_inc, value);
        else if (id == QLatin1String("checkin_date"))
            setText(s.checkin_date, value);
        else if (id == QLatin1String("scanner"))
            setText(s.scanner, value);
        else if (id == QLatin1String("enable_scn"))
            setBool(s.enable_scn, value);
        else if (id == QLatin1String("barprinter"))
            setText(s.barprinter, value);
        else if (id == QLatin1String("enable_prt"))
            setText(s.enable_prt, value);
        else if (id == QLatin1String("label_prt"))
            setText(s.label_prt, value);
        else if (id == QLatin1String("default_prt"))
            setText(s.default_prt, value);
        else if (id == QLatin1String("fontname"))
            setText(s.fontname, value);
        else if (id == QLatin1String("fontsize1"))
            setNumber(s.fontsize1, value);
        else if (id == QLatin1String("fontsize2"))
            setNumber(s.fontsize2, value);
        else if (id == QLatin1String("top_offset"))
            setNumber(s.top_offset, value);
        else if (id == QLatin1String("left_offset"))
            setNumber(s.left_offset, value);
        else if (id == QLatin1String("auto_barcode"))
            setBool(s.auto_barcode, value);
        else if (id == QLatin1String("auto_tcard"))
            setBool(s.auto_tcard, value);
        else if (id == QLatin1String("Other 1:"))
            setText(s.otherTitles[0], value);
        else if (id == QLatin1String("Other 2:"))
            setText(s.otherTitles[1], value);
        else if (id == QLatin1String("Other 3:"))
            setText(s.otherTitles[2], value);
        else if (id == QLatin1String("checkout_box")) {
            if (vb::IsNull(value)) continue;
            const QString letters = vb::Text(value);
            for (int i = 0; i < 9; ++i)
                s.checkoutBoxes[i] = i < letters.size() ? letters.mid(i, 1) : QString();
        } else if (id == QLatin1String("checkout1"))
            setText(s.checkoutTitles[0], value);
        else if (id == QLatin1String("checkout2"))
            setText(s.checkoutTitles[1], value);
    }
}

bool ReadCheckinSettings(const ado::ConnectionPtr& connection, QString* error) {
    auto rs = ado::Recordset::create();
    if (!rs->Open(QStringLiteral("select id, value from defaults"), connection, ado::CursorType::ForwardOnly,
                  ado::LockType::ReadOnly)) {
        if (error) *error = rs->Errors().Description();
        return false;
    }
    std::vector<std::pair<QVariant, QVariant>> rows;
    for (; !rs->Eof(); rs->MoveNext())
        rows.emplace_back(rs->Value(0), rs->Value(1));
    rs->Close();
    LoadCheckinSettings(gCheckinSettings, rows);
    return true;
}

QString SettingNumberText(float value) {
    const QString text = QString::number(static_cast<double>(value), 'g', 7);
    return value < 0 ? text : QStringLiteral(" ") + text;
}

QString SettingBoolText(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

bool WriteSetting(const ado::ConnectionPtr& connection, const QString& id, const QString& value,
                  SettingWrite how, QString* error) {
    auto fail = [&](const ado::Errors& errors) {
        if (error) *error = errors.Description();
        return false;
    };
    auto found =
        connection->Execute(QStringLiteral("select id from defaults where id = ?"), QVariantList{id});
    if (!found) return fail(connection->Errors());
    const bool exists = !found->Eof();
    found->Close();
    if (!exists) {
        if (!connection->Execute(QStringLiteral("insert into defaults (id, value) values (?, ?)"),
                                 QVariantList{id, value}))
            return fail(connection->Errors());
        return true;
    }
    if (how == SettingWrite::UpdateUnlessEmpty && value.isEmpty()) return true;
    if (!connection->Execute(QStringLiteral("update defaults set id = ?, value = ? where id = ?"),
                             QVariantList{id, value, id}))
        return fail(connection->Errors());
    return true;
}

} // namespace tovan
