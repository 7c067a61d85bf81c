/*
 * Words a finished Ju derivation as lines of Russian text, which the main window shows as a tool
 * tip. The title and the season come first, then the head day and its relation to the season, then
 * the steps of the chart family, and last the Yuan and the Ju. The choice itself is not made again
 * here: values come from JuDerivation, and an optional one that is absent drops its line.
 */
#include "JuCalculation.h"

#include <array>

#include "calendar/calendar_state.h"
#include "calendar/cycles.h"
#include "captions/calendar_captions.h"
#include "gui/Utf8Text.h"

using namespace zorkan;

namespace {

QString termName(SolarTerm t) {
    return QStringLiteral("%1 (%2)").arg(fromUtf8(nameOf(t).chinese), fromUtf8(captionOf(t).cyrillic));
}

// The value must be 1 to 3 and is shifted to an index from 0: 2 gives "средний (中元)". Outside that
// range at() throws.
QString yuanText(Yuan y) {
    static const std::array<const char*, 3> kNames = {"верхний (上元)", "средний (中元)", "нижний (下元)"};
    return QString::fromUtf8(kNames.at(static_cast<size_t>(y.value() - 1)));
}

// The number must be 1 to 9, or at() throws. Yang with 3 reads "ян 3 (阳遁三局)".
QString juText(const Ju& ju) {
    static const std::array<const char*, 9> kDigits = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
    const bool yang = ju.polarity == Polarity::Yang;
    return QStringLiteral("%1 %2 (%3%4局)")
        .arg(yang ? QStringLiteral("ян") : QStringLiteral("инь"))
        .arg(ju.number)
        .arg(yang ? QStringLiteral("阳遁") : QStringLiteral("阴遁"), QString::fromUtf8(kDigits.at(static_cast<size_t>(ju.number - 1))));
}

// Picks the Russian plural form: 1 and 21 take "день", 2 to 4 and 22 take "дня", 5 and 11 to 14
// take "дней". The last two digits are tested because 11 to 14 break the rule of the last digit.
// Expects a count that is not negative.
QString daysText(int n) {
    const int last = n % 10;
    const int lastTwo = n % 100;
    const char* word = (last == 1 && lastTwo != 11) ? "день"
                       : (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) ? "дня"
                                                                                       : "дней";
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(word));
}

QString relationText(const JuDerivation& why) {
    switch (why.relation) {
    case HeadRelation::Ahead:
        return QStringLiteral("超神: 符头 пришёл раньше начала сезона на %1").arg(daysText(why.relationDays));
    case HeadRelation::Behind:
        return QStringLiteral("接气: сезон начался раньше 符头 на %1").arg(daysText(why.relationDays));
    case HeadRelation::OnTime: break;
    }
    return QStringLiteral("正授: 符头 и начало сезона в пределах суток");
}

QString dateText(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

// Drops the time of day and gives the date in universal time, which can differ from the local one
// near midnight.
QString utcDateText(UtcInstant u) {
    const CivilDate d = dateOf(u);
    return dateText(QDate(d.year, d.month, d.day));
}

} // namespace

QString juCalculationText(const JuDerivation& why, const QDate& solarDay, const QString& termStart) {
    QStringList lines;
    lines << QStringLiteral("Расчёт Цзюй");
    lines << QStringLiteral("Сезон: %1, начало %2").arg(termName(why.term), termStart);
    // The head's date is counted back from the solar day, not from the date on the clock: with
    // headDaysBack 3, a solar day of 10 March gives 7 March.
    if (why.head) {
        lines << QStringLiteral("符头 (голова верхнего юаня): %1, %2")
                     .arg(fromUtf8(nameOf(*why.head)), dateText(solarDay.addDays(-why.headDaysBack)));
        lines << relationText(why);
    }
    switch (why.family) {
    case ChartFamily::ChaiBu:
        lines << QStringLiteral("拆补法: юань по дню, Цзюй по действующему сезону; 超神 и 接气 не меняют сезон");
        break;
    case ChartFamily::ZhiRun:
        if (why.nextTerm) lines << QStringLiteral("Верхний юань: берётся следующий сезон");
        // At most one of the two 置闰 lines appears. The negative one needs the next season taken
        // and a lookup season of value 10 or 22; in other cases the leap is not mentioned.
        if (why.leap)
            lines << QStringLiteral("置闰: день 甲子 раньше начала сезона на %1 (9 и больше) — сезон повторяется")
                         .arg(daysText(why.jiaZiDaysAhead));
        else if (why.nextTerm && why.lookupTerm && (why.lookupTerm->value() == 10 || why.lookupTerm->value() == 22))
            lines << QStringLiteral("置闰 нет: день 甲子 меньше чем за 9 дней до начала сезона");
        if (why.headBeforeTerm) lines << QStringLiteral("Голова пятидневки раньше начала сезона: на сезон назад");
        if (why.lookupTerm) lines << QStringLiteral("Таблица Цзюй читается по сезону %1").arg(termName(*why.lookupTerm));
        break;
    case ChartFamily::MaoShan:
        if (why.daysIntoTerm)
            lines << QStringLiteral("С начала сезона прошло %1: по 5 дней на юань").arg(daysText(*why.daysIntoTerm));
        break;
    case ChartFamily::YinYang:
        if (why.halfYearStart)
            lines << QStringLiteral("Юани полугодия считаются от начала сезона %1 (по всемирному времени)")
                         .arg(utcDateText(*why.halfYearStart));
        break;
    case ChartFamily::YinPan:
        if (why.yinPanParts) {
            const auto& p = *why.yinPanParts;
            // Parts 3, 5, 12 and 6 are printed with their sum, 26. The remainder is not written
            // out; the Ju line at the end shows the number chosen.
            lines << QStringLiteral("Лунный месяц %1 + ветвь года %2 + лунный день %3 + ветвь часа %4 = %5, остаток от 9")
                         .arg(p[0]).arg(p[1]).arg(p[2]).arg(p[3]).arg(p[0] + p[1] + p[2] + p[3]);
        }
        break;
    case ChartFamily::Monthly:
        lines << QStringLiteral("Солнечный год %1: Цзюй по году").arg(why.solarYear);
        break;
    case ChartFamily::Yearly:
        lines << QStringLiteral("Солнечный год %1: Цзюй по 60-летнему периоду").arg(why.solarYear);
        break;
    case ChartFamily::TaiYi:
        lines << QStringLiteral("Дневной 太乙法: Цзюй не выбирается, расклад по столпу дня");
        break;
    }
    // Common to the families, hence after the switch; either line is left out when its value is
    // not set.
    if (why.yuan) lines << QStringLiteral("Юань: %1").arg(yuanText(*why.yuan));
    if (why.ju) lines << QStringLiteral("Цзюй: %1").arg(juText(*why.ju));
    return lines.join(QLatin1Char('\n'));
}
