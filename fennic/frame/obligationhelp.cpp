// The accrual extract's help text, kept with the program as RTF.
#include "corvane/supportbox.h"
#include "fennic/frame/narrative.h"
#include "platform/forms/richtext.h"

namespace fennic {

namespace {

QString heading(const QString& text) {
    return QStringLiteral("\\pard\\qc {\\f0\\fs28\\b ") + forms::rtfEscape(text) + QStringLiteral("}\\par\n");
}

QString subheading(const QString& text) {
    return QStringLiteral("\\pard\\ql {\\f0\\fs22\\b\\cf1 ") + forms::rtfEscape(text) +
           QStringLiteral("}\\par\n");
}

QString para(const QString& text) {
    return QStringLiteral("\\pard\\ql {\\f0\\fs20 ") + forms::rtfEscape(text) + QStringLiteral("}\\par\n");
}

QString bullet(const QString& text) {
    return QStringLiteral(
               "\\pard\\ql\\li360\\fi-360{\\*\\pn\\pnlvlblt}{\\pntext \\u8226?\\tab}{\\f0\\fs20 ") +
           forms::rtfEscape(text) + QStringLiteral("}\\par\n");
}

} // namespace

QString ObligationHelpRtf() {
    const corvane::SupportInfo support = corvane::supportInfo();
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}"
                                 "{\\colortbl;\\red0\\green0\\blue128;}\n");
    rtf += heading(QStringLiteral("Incident Obligation (Accruals) Help"));
    rtf += subheading(QStringLiteral("Where the accrual extracts go"));
    rtf += para(QStringLiteral(
        "Send each finalised accrual extract to the local unit's finance office. Where the local unit does "
        "not take "
        "them, send them to the payment centre that serves the incident, by fax, e-mail or post."));
    rtf += para(QStringLiteral("Payment centre contact: ") + support.contact);
    rtf += para(QStringLiteral("Hours: ") + support.hours);
    rtf += subheading(QStringLiteral("How the accrual module works"));
    rtf += bullet(QStringLiteral("Each resource's obligation code is filled in automatically from its "
                                 "request number, agency, kind, the "
                                 "incident's state, the contracting agency and the casual-hire identifier, "
                                 "and evaluated again whenever one "
                                 "of these changes."));
    rtf += bullet(QStringLiteral("Run the extract daily; it may be run several times a day."));
    rtf += bullet(QStringLiteral(
        "The finalize step may run once a day: it numbers the day and closes that day's postings."));
    rtf += bullet(QStringLiteral(
        "A daily change amount follows every change of a resource's category or accounting code."));
    rtf += subheading(QStringLiteral("Data integrity"));
    const QString rules[] = {
        QStringLiteral("1. The agency of each resource is the agency that pays it."),
        QStringLiteral("2. Casual-hire crews carry the casual-hire identifier."),
        QStringLiteral("3. Time is posted within 72 hours of the end of a shift."),
        QStringLiteral("4. Check-in and release dates are entered within 24 hours of demobilisation."),
        QStringLiteral("5. The incident's state is a two-letter code."),
        QStringLiteral("6. Aircraft carry their contract category."),
        QStringLiteral("7. State resources carry their rates."),
        QStringLiteral("8. Every resource has its kind."),
        QStringLiteral("9. Every daily record has an accounting code."),
        QStringLiteral("10. Resources paid by another government agency carry the contracting agency."),
    };
    for (const QString& r : rules)
        rtf += para(r);
    rtf += subheading(QStringLiteral("Categories"));
    rtf += para(
        QStringLiteral("The extract holds the obligation categories of the incident's resources; additional "
                       "categories (such as "
                       "those paid outside the incident) are kept apart and are not part of the extract."));
    rtf += subheading(QStringLiteral("Reports of an extract"));
    rtf += bullet(QStringLiteral("Summary"));
    rtf += bullet(QStringLiteral("Detail by vendor"));
    rtf += bullet(QStringLiteral("All details"));
    rtf += para(QStringLiteral("Updates: ") + support.updates);
    rtf += QStringLiteral("}\n");
    return rtf;
}

} // namespace fennic
