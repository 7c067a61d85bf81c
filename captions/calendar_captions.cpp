/*
 * Turns calendar values and refusal codes into display words by constant table lookup and plain
 * string building. Term and refusal texts live in static storage, so the views and references to
 * them stay valid for the whole run. The two refusal functions share one rule and differ only in
 * which column of the refusal table they read.
 */
#include "captions/calendar_captions.h"

#include <array>

namespace zorkan {
namespace {

// Index: term - 1, from 立春.
constexpr std::array<SolarTermCaption, 24> kTermCaptions = {{
    {"Ли Чунь", "Начало Весны"},
    {"Юй Шуй", "Дождевые Воды"},
    {"Цзин Чжэ", "Пробуждение Насекомых"},
    {"Чунь Фэнь", "Весеннее Равноденствие"},
    {"Цин Мин", "Чистота и Ясность"},
    {"Гу Юй", "Хлебные Дожди"},
    {"Ли Ся", "Начало Лета"},
    {"Сяо Мань", "Малое Изобилие"},
    {"Ман Чжун", "Колошение Хлебов"},
    {"Ся Чжи", "Летнее Солнцестояние"},
    {"Сяо Шу", "Малая Жара"},
    {"Да Шу", "Большая жара"},
    {"Ли Цю", "Начало Осени"},
    {"Чу Шу", "Прекращение Жары"},
    {"Бай Лу", "Белые Росы"},
    {"Цю Фэнь", "Осеннее Равноденствие"},
    {"Хань Лу", "Холодные Росы"},
    {"Шуан Цзян", "Выпадение Инея"},
    {"Ли Дун", "Начало Зимы"},
    {"Сяо Сюэ", "Малые Снега"},
    {"Да Сюэ", "Большие Снега"},
    {"Дун Чжи", "Зимнее Солнцестояние"},
    {"Сяо Хань", "Малые Холода"},
    {"Да Хань", "Большие Холода"},
}};

constexpr std::string_view kCorrectionPrefix = "Поправка: ";

struct RefusalTexts {
    RangeRefusal refusal;
    std::string_view window;
    std::string_view commandLine;
};

// Rows are found by their refusal field, not by position, so they may be reordered, except that
// textsOf falls back to the first one.
constexpr RefusalTexts kRefusalTexts[] = {
    {RangeRefusal::DateOutOfRange, "Дата вне поддерживаемого диапазона (0100-01-01 … 9999-12-31)",
     "the date lies outside the supported range 0100-01-01 ... 9999-12-31"},
    {RangeRefusal::InstantOutOfRange, "Момент вне поддерживаемого диапазона (0100-01-01 … 9999-12-31)",
     "the moment (UTC or solar time) lies outside the supported range 0100-01-01 ... 9999-12-31"},
    {RangeRefusal::CorrectionOfADay, kInvalidTimeMessage, kInvalidTimeCommandLine},
};

const RefusalTexts& textsOf(RangeRefusal refusal) {
    for (const RefusalTexts& t : kRefusalTexts)
        if (t.refusal == refusal) return t;
    // Reached only for a value without a row; the reference returned is valid even then.
    return kRefusalTexts[0];
}

std::string spanText(const SignedSpan& span) { return span.signText() + span.magnitudeText(); }

} // namespace

// A term value outside 1..24 makes at() throw: 0 gives -1, which the cast turns into a huge index.
const SolarTermCaption& captionOf(SolarTerm t) { return kTermCaptions.at(static_cast<size_t>(t.value() - 1)); }

std::string_view destinyChooserText(int item) { return item == 0 ? kDestinyByYearCaption : destinyChooserItem(item); }

// Joins the stored texts as they are, without parsing or checking them.
std::string correctionStatusText(const SolarTimeSettings& settings) {
    return std::string(kCorrectionPrefix) + settings.correctionSignText + settings.correctionMagnitudeText;
}

std::string correctionStatusText(const SignedSpan& mean, std::optional<EquationOfTime> equation) {
    std::string text = std::string(kCorrectionPrefix);
    if (!equation) return text + spanText(mean);
    // An empty total puts a dash in its place only; the mean correction and the equation of time
    // still follow in parentheses.
    const std::optional<SignedSpan> total = withEquationOfTime(mean, *equation);
    return text + (total ? spanText(*total) : std::string("—")) + " (" + spanText(mean) + ' ' +
           equationOfTimeText(*equation) + ')';
}

std::string_view windowText(RangeRefusal refusal) { return textsOf(refusal).window; }
std::string_view commandLineText(RangeRefusal refusal) { return textsOf(refusal).commandLine; }

// A range refusal wins when both are set. With neither, the result is an empty string.
std::string windowRefusalText(const std::optional<RangeRefusal>& range, const std::optional<std::string>& error) {
    return range ? std::string(windowText(*range)) : error.value_or(std::string());
}

std::string commandLineRefusalText(const std::optional<RangeRefusal>& range, const std::optional<std::string>& error) {
    return range ? std::string(commandLineText(*range)) : error.value_or(std::string());
}

} // namespace zorkan
