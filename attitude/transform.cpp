#include "attitude/transform.hpp"

#include <cmath>

#include "astro/astro.hpp"
#include "common/dataset.hpp"
#include "common/numbers.hpp"
#include "platform/textfile.hpp"

namespace attitude {

namespace {

// rad per degree; the tracker's short value (astro::degToRad), as this program has always used it
constexpr long double d = astro::degToRad;
// The C library's sine and cosine, as this program has always taken them.
using astro::libCosDeg;
using astro::libSinDeg;
// rad; pi/2 in the arccosine; the program's own value (short of pi/2), kept for identical output
constexpr long double arcCosineHalfPi = 1.570796326794945L;
// The drift of node and perigee from the Earth's oblateness, on the mean-motion scale: times
// n^(7/3) (n in revolutions per day) and divided by (1 - e^2)^2. For comparison, the oblateness
// J2 gives 0.01335 and 0.006676 there (Wertz, Space Mission Analysis and Design, with the
// tracker's 42220 km for one revolution a day).
// deg/day; node regression, times cos i; the program's own value, kept for identical output
constexpr long double nodeRate = -0.01331L;
// deg/day; perigee advance, times (5 cos^2 i - 1); the program's own, kept for identical output
constexpr long double perigeeRate = 0.006642L;
// 1; a sine or cosine in a divisor below this counts as zero; the program's own guard
constexpr long double singularLimit = 1e-7L;

// The last line of a data set file that the tracker reads: where a BSTAR
// line is looked for.
constexpr int lastBstarLine = 15;

// Subtracting 360 while the angle is 360 or more, without looping.
long double dropWholeTurns(long double x) {
    return x >= 360 ? std::fmod(x, 360.0L) : x;
}

// Multiples of 4 among the whole years a <= y < b.
long double leapYearsBetween(long double a, long double b) {
    return std::floor((b - 1) / 4) - std::floor((a - 1) / 4);
}

}  // namespace

std::string fileNameFromArgument(std::string_view argument) {
    std::string_view name = argument.substr(0, argument.find('.'));
    return std::string(name.substr(0, 8)) + ".SAT";
}

bool loadDataSetLines(const std::string& fileName, DataSetLines& lines, std::string& pathOnDisk) {
    platform::TextReader reader;
    if (!reader.open(fileName))
        return false;
    pathOnDisk = reader.path();
    int number = 0;
    for (auto& line : lines.lines) {
        auto read = reader.readLine();
        if (!read)
            break;
        ++number;
        line = read->substr(0, maxLineLength);
        if (number > 10 && common::isBstarLine(*read))
            lines.bstar = *read;
    }
    // The BSTAR line may stand after the twelve, up to where the tracker reads.
    while (number >= 12 && number < lastBstarLine) {
        auto read = reader.readLine();
        if (!read)
            break;
        ++number;
        if (common::isBstarLine(*read))
            lines.bstar = *read;
    }
    reader.close();
    for (const auto& line : lines.lines) {
        if (line.empty())
            return false;
    }
    return true;
}

std::optional<long double> findFieldValue(const DataSetLines& lines, int label) {
    std::string_view text = common::dataSetLabels[static_cast<std::size_t>(label - 1)];
    const std::string* taken = nullptr;
    if (label <= 12 && lines.line(label).find(text) != std::string::npos) {
        taken = &lines.line(label);
    } else {
        for (const auto& line : lines.lines) {
            if (line.find(text) != std::string::npos) {
                taken = &line;
                break;
            }
        }
    }
    if (taken == nullptr)
        return std::nullopt;
    auto number = common::parseNumber(common::extractValueText(*taken));
    if (!number.ok())
        return std::nullopt;
    return number.value;
}

std::optional<EpochElements> readElements(const DataSetLines& lines) {
    EpochElements e;
    long double* targets[] = {&e.epoch,        &e.inclinationDeg, &e.raanDeg,
                              &e.eccentricity, &e.argPerigeeDeg,  &e.meanMotion};
    const int labels[] = {2, 3, 4, 5, 6, 8};
    for (int k = 0; k < 6; ++k) {
        auto value = findFieldValue(lines, labels[k]);
        if (!value)
            return std::nullopt;
        *targets[k] = *value;
    }
    return e;
}

long double arcSine(long double x) {
    // Rounding can carry a sine a step beyond 1, where the square root has no value.
    if (x > 1 && x < 1 + 1e-9L)
        x = 1;
    if (x < -1 && x > -1 - 1e-9L)
        x = -1;
    return std::atan2(x, std::sqrt(1 - x * x));
}

long double arcCosine(long double x) {
    return arcCosineHalfPi - arcSine(x);
}

long double normalize360(long double x) {
    if (x > 360)
        x = 360 * astro::fractionOf(x / 360);
    if (x < 0) {
        x = std::fmod(x, 360.0L);
        if (x < 0)
            x += 360;
    }
    return x;
}

long double daysFromEpoch(long double epoch, const AttitudeInput& in) {
    // Day of the year of the attitude date.
    long double dq = 0;
    if (in.month >= 1 && in.month <= 12) {
        dq = astro::cumulativeDays[static_cast<std::size_t>(in.month)] + in.day;
    } else if (in.month < 1) {
        dq = in.day;  // month 0 (and below) counts like January
    }
    dq += in.utcHours / 24;
    if (in.month > 2 && in.year % 4 == 0)
        dq += 1;

    long double yy = astro::roundHalfEven(epoch / 1000);
    if (yy < 80)
        yy += 100;
    long double de = 1000 * astro::fractionOf(epoch / 1000);

    // Onto the epoch's year, year by year with its leap day.
    long double year = in.year;
    if (year > yy) {
        dq += 365 * (year - yy) + leapYearsBetween(yy, year);
    } else if (year < yy) {
        dq -= 365 * (yy - year) + leapYearsBetween(year, yy);
    }
    return dq - de;
}

std::vector<AnswerOutOfRange> answersOutOfRange(const AttitudeInput& in) {
    std::vector<AnswerOutOfRange> out;
    if (!(in.alonDeg >= -180 && in.alonDeg <= 360))
        out.push_back({"ALON", "-180 bis 360"});
    if (!(in.alatDeg >= -90 && in.alatDeg <= 90))
        out.push_back({"ALAT", "-90 bis 90"});
    const bool monthValid = in.month >= 1 && in.month <= 12;
    const int lastDay = monthValid ? astro::daysInMonth(1900 + in.year, in.month) : 31;
    if (in.day < 1 || in.day > lastDay)
        out.push_back({"Tag", "1 bis " + std::to_string(lastDay) +
                                  (monthValid ? " im Monat " + std::to_string(in.month) : "")});
    if (!monthValid)
        out.push_back({"Monat", "1 bis 12"});
    if (!(in.utcHours >= 0 && in.utcHours < 24))
        out.push_back({"UTC", "0 bis unter 24"});
    return out;
}

TransformStatus transformAttitude(const EpochElements& el, const AttitudeInput& in,
                                  TransformResult& result) {
    long double dt = daysFromEpoch(el.epoch, in);
    long double ci = libCosDeg(el.inclinationDeg);
    long double si = libSinDeg(el.inclinationDeg);
    if (std::fabs(si) < singularLimit)
        return TransformStatus::Singular;
    long double p = astro::power(el.meanMotion, 7.0L / 3.0L);
    long double q =
        (1 - el.eccentricity * el.eccentricity) * (1 - el.eccentricity * el.eccentricity);
    long double nodeDot = nodeRate * p * ci / q;
    long double perigeeDot = perigeeRate * p * (5 * ci * ci - 1) / q;
    long double nodeAtDate = dropWholeTurns(el.raanDeg + nodeDot * dt);
    long double perigeeAtDate = dropWholeTurns(el.argPerigeeDeg + perigeeDot * dt);

    // Forward: ALON and ALAT at the attitude date to AA and DA.
    long double k = 450 - perigeeAtDate - in.alonDeg;
    long double sinAlat = libSinDeg(in.alatDeg);
    long double da = arcSine(sinAlat * ci + libCosDeg(in.alatDeg) * si * libCosDeg(k)) / d;
    long double cosDa = libCosDeg(da);
    if (std::fabs(cosDa) < singularLimit)
        return TransformStatus::Singular;
    long double w = arcCosine((sinAlat - ci * libSinDeg(da)) / (cosDa * si)) / d;
    if (libSinDeg(k) < 0)
        w = 360 - w;
    long double aa = normalize360(w + nodeAtDate - 90);

    // Backward: AA and DA to ALON and ALAT of the epoch orbit.
    long double m = aa + 90 - el.raanDeg;
    long double alat = arcSine(libSinDeg(da) * ci + cosDa * si * libCosDeg(m)) / d;
    long double cosAlat = libCosDeg(alat);
    if (std::fabs(cosAlat) < singularLimit)
        return TransformStatus::Singular;
    long double v = arcCosine((libSinDeg(da) - ci * libSinDeg(alat)) / (cosAlat * si)) / d;
    if (astro::reduce360(m) > 180)
        v = -v;
    long double alon = normalize360(450 - el.argPerigeeDeg - v);

    if (!std::isfinite(alon) || !std::isfinite(alat) || !std::isfinite(aa) || !std::isfinite(da)) {
        return TransformStatus::Invalid;
    }
    result = {alon, alat, aa, da};
    return TransformStatus::Ok;
}

LoadedFile takeLoadedFile(const std::string& pathOnDisk) {
    LoadedFile file;
    file.stamp = platform::fileStamp(pathOnDisk);
    file.bytes = platform::readFileBytes(pathOnDisk);
    return file;
}

RewriteStatus rewriteDataSet(const std::string& pathOnDisk, const DataSetLines& lines,
                             const TransformResult& result, const LoadedFile& loaded) {
    {
        platform::TextReader check;
        if (!check.open(pathOnDisk))
            return RewriteStatus::CannotRead;
    }
    // Just before the replace: the same file, unchanged in stamp and bytes.
    if (!loaded.stamp || !loaded.bytes || takeLoadedFile(pathOnDisk) != loaded)
        return RewriteStatus::ChangedSinceLoaded;
    platform::FileReplacer file(pathOnDisk);
    for (int number = 1; number <= 10; ++number) file.writeLine(lines.line(number));
    if (!lines.bstar.empty())
        file.writeLine(lines.bstar);
    const long double values[] = {result.alonDeg, result.alatDeg, result.aaDeg, result.daDeg};
    for (int k = 0; k < 4; ++k) {
        file.writeLine(common::padLabel(common::dataSetLabels[static_cast<std::size_t>(10 + k)]) +
                       common::formatFixed(values[k], 3));
    }
    return file.commit() ? RewriteStatus::Ok : RewriteStatus::CannotWrite;
}

}  // namespace attitude
