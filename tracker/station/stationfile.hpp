// The station file SAT.DAT, read once at the start of a run into one record.
//
// Two readings meet in the one file. The tracker takes its first three lines
// by position (longitude, latitude, time zone), whatever keys stand in front
// of the colons. The rotor utility and the planner take every line by its
// key: the text in front of the first colon, compared exactly. Both come from
// the same pass over the file, and every key is read by the row of one key
// table (stationfile.cpp) that names its field, its reading, its range, its
// default and what is said of a value that breaks the range.
//
// What the reading finds wrong is kept as notes, each marked with the use of
// the key it concerns; a program says the notes of the uses it has, so a bad
// key is warned about once, in the same words in every program that uses it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tracker/model/diagnostics.hpp"
#include "tracker/model/types.hpp"

namespace tracker {

inline constexpr std::string_view stationFileName = "SAT.DAT";

// The station file in the folder `dir` ("." for the current one).
std::string stationFilePath(const std::string& dir);

// What a key is read for; a program says the notes of the uses it has.
enum class KeyUse {
    Position,        // the first three lines, by position
    Slots,           // SLOTS: the data sets chosen for the slots
    Model,           // BAHNMODELL, HOEHE
    RotorInterface,  // the keyword VELKA, RECHTS, LINKS, OBEN, UNTEN, LPT
    RotorStop,       // ROTOR, ANSCHLAG: which rotor, where its stop lies
    RotorLink,       // ROTORPORT, ROTORBAUD
    RotorPlan,       // ROTORBEREICH, ROTORTEMPO, ROTORTOLERANZ
    Rig,             // RIG, RIGPORT, RIGBAUD
};

// One line said about the file: German, CP437, without a line end.
struct StationNote {
    KeyUse use;
    std::string text;
};

inline constexpr long double defaultRotorSpeedDegPerS = 6;
inline constexpr long double defaultRotorToleranceDeg = 5;  // about half the beam of a small Yagi
inline constexpr std::int16_t defaultStopAngleDeg = 180;    // ANSCHLAG when the file has none
inline constexpr long double defaultStationHeightM = 0;
// The interface values a rotor key takes when the file names none (and the
// rotor is switched on): the whole span of the interface's 8 bits for the
// azimuth, half of it for elevation 90, the second printer port.
inline constexpr std::uint8_t defaultStopRight = 255;
inline constexpr std::uint8_t defaultStopLeft = 0;
inline constexpr std::uint8_t defaultStopUp = 127;
inline constexpr std::uint8_t defaultStopDown = 0;
inline constexpr std::uint8_t defaultPrinterIndex = 1;  // LPT2

// Whether and how the file could be read.
enum class StationFileState {
    Missing,     // no file of that name
    Unreadable,  // there, but it cannot be opened (a folder, no read right)
    Read,        // read to its end (a read error ends it like the end of the file)
};

// Everything SAT.DAT says, as read once. A key that does not occur leaves its
// field empty (or at its default where the field has one); which defaults a
// rotor key takes when it is missing is the rotor's rule (rotor/station.hpp).
struct StationFile {
    StationFileState state = StationFileState::Missing;

    // The tracker's reading of lines 1 to 3, or its defaults.
    Station station;

    // The rotor interface IF-100: the keyword line "VELKA" and the interface
    // values, each already as its register holds it: the rounded value's low
    // 8 bits (RECHTS, LINKS, OBEN, UNTEN), 16 bits (ANSCHLAG, degrees) or the
    // low 2 bits of LPT minus one. A value that is no number counts as 0.
    bool interfaceEnabled = false;
    std::optional<std::uint8_t> stopRight;
    std::optional<std::uint8_t> stopLeft;
    std::optional<std::uint8_t> stopUp;
    std::optional<std::uint8_t> stopDown;
    std::optional<std::int16_t> stopAngleDeg;
    std::optional<std::uint8_t> printerIndex;

    // A rotor and a radio driven through Hamlib: "ROTOR", "ROTORPORT",
    // "ROTORBAUD", "RIG", "RIGPORT", "RIGBAUD", the values as written (the
    // Hamlib side reads and checks them). None: no such line.
    std::optional<std::string> rotorModelText;
    std::string rotorPort;      // empty: Hamlib's default for the model
    std::string rotorBaudText;  // empty: Hamlib's default for the model
    std::optional<std::string> rigModelText;
    std::string rigPort;
    std::string rigBaudText;

    // The rotor's pass plan: "ROTORBEREICH: AZMIN AZMAX ELMAX" (degrees in
    // the rotor's coordinates), "ROTORTEMPO: GRAD/S", "ROTORTOLERANZ: GRAD".
    bool rangeGiven = false;
    long double rangeMinAzimuthDeg = 0;
    long double rangeMaxAzimuthDeg = 0;
    long double rangeMaxElevationDeg = 0;
    long double speedDegPerS = defaultRotorSpeedDegPerS;
    long double toleranceDeg = defaultRotorToleranceDeg;

    // "SLOTS: AO-7, SO-50, ISS (ZARYA)": the names in the order written, each
    // without the blanks and tabs around it, empty entries dropped; of
    // several SLOTS lines the last counts. None when no line has the key.
    std::optional<std::vector<std::string>> slotNames;

    // "BAHNMODELL: ZELKORA" or "SGP4" (letter case aside), "HOEHE: <metres>"
    // above the WGS-84 ellipsoid.
    OrbitModel orbitModel = OrbitModel::Zelkora;
    long double heightM = defaultStationHeightM;

    std::vector<StationNote> notes;  // in the order of the lines
};

// Reads the station file at `path` (found without regard to letter case):
// once, every line, both readings. A file that is missing or cannot be
// opened gives the record with the tracker's defaults and its one note.
StationFile readStationFile(const std::string& path);

// Fills every interface value the file does not give (RECHTS, LINKS, OBEN,
// UNTEN, ANSCHLAG, LPT) with its default: the rotor's rule once it is on.
void applyRotorDefaults(StationFile& file);

// Says, in their order, the notes of `file` whose use is one of `uses`.
void sayNotes(const StationFile& file, std::initializer_list<KeyUse> uses, const Diagnostics& warn);

// The rotor keys the pass plan needs, as the rotor utility reads them.
struct StationRotorKeys {
    bool fileFound = false;
    bool hamlibRotor = false;  // a "ROTOR" line: a Hamlib rotor, its range its own
    // "ANSCHLAG" as the rotor utility takes it; 180 when the file names none.
    long double stopAngleDeg = defaultStopAngleDeg;
    bool rangeGiven = false;
    long double rangeMinAzimuthDeg = 0;
    long double rangeMaxAzimuthDeg = 0;
    long double rangeMaxElevationDeg = 0;
    long double speedDegPerS = defaultRotorSpeedDegPerS;
    long double toleranceDeg = defaultRotorToleranceDeg;
};

// The pass plan's view of the file. Its notes are those of RotorStop and RotorPlan.
StationRotorKeys rotorPlanKeys(const StationFile& file);

}  // namespace tracker
