// A radio driven through Hamlib's rig API: any transceiver Hamlib knows, on
// a serial or USB port, or the network daemon (model 2, host:port). It tunes
// the receiver to the downlink as heard, the transmitter to the uplink to
// send (split, or the sub VFO of a rig that has one and lets it be set
// directly), sets the mode once, and reads the receive frequency back
// without switching VFOs, so that a turn of the dial shows.
//
// Hamlib's trace goes to a callback that keeps its last warning and error
// for the reason of a failure; nothing of it reaches the terminal. A failure
// comes back as a result with Hamlib's reason, for one German line.
#pragma once

#include <optional>
#include <string>

#include "rotor/hamlib_common.hpp"
#include "tracker/station/frequencies.hpp"

namespace rotor {

// How opening the rig went: as for a Hamlib rotor.
using RigOpenResult = HamlibOpenResult;

// Where the transmit frequency goes.
enum class TransmitPath {
    Automatic,  // the sub VFO where the rig has one that can be set directly, else split;
                // split through the network daemon, which does not tell whether it passes VFOs on
    Split,      // the split VFO of the receive side
    SubVfo,     // the sub side of a rig for satellites, receive on main (a daemon: rigctld --vfo)
};

class HamlibRig {
  public:
    HamlibRig() = default;
    ~HamlibRig();
    HamlibRig(const HamlibRig&) = delete;
    HamlibRig& operator=(const HamlibRig&) = delete;

    // Opens the rig of `modelText` (the station file's RIG) on `port`
    // (RIGPORT, a device or host:port; empty: the model's default) at
    // `baudText` (RIGBAUD; empty: the model's default), and reads its receive
    // frequency once, so that a rig that does not answer is found at start.
    // `wanted` chooses the transmit path; the sub VFO asked of a rig without
    // one that can be set directly gives split.
    RigOpenResult open(const std::string& modelText, const std::string& port,
                       const std::string& baudText, TransmitPath wanted = TransmitPath::Automatic);
    bool isOpen() const { return rig_ != nullptr && opened_; }

    // Opens the rig again as `open` did, from a fresh handle, for a rig that
    // was lost: what Hamlib remembered of it (the split among it) is
    // forgotten and set up anew at the next transmit frequency.
    bool reopen();
    void close();

    // Manufacturer and model, as Hamlib names them.
    std::string modelName() const;
    // Split or SubVfo, as chosen at the open.
    TransmitPath transmitPath() const { return path_; }

    // Frequencies in Hz, rounded to the whole Hz the rig takes.
    bool setReceiveHz(long double hz);
    // Refused: the rig answered that it cannot (no split, no transmitter).
    SettingAnswer setTransmitHz(long double hz);
    // The modes of receive and transmit side; a side left empty is left alone.
    // Refused: the rig answered that it cannot take a mode (reason() says why).
    SettingAnswer setModes(std::optional<tracker::RadioMode> receive,
                           std::optional<tracker::RadioMode> transmit);
    // What the receive side is tuned to now, Hz, read without switching VFOs.
    std::optional<long double> receiveHz();

    // Why the last call failed, in Hamlib's words (English).
    const std::string& reason() const { return reason_; }

  private:
    SettingAnswer ensureSplit();

    void* rig_ = nullptr;  // the Hamlib RIG handle, kept out of this header
    bool opened_ = false;
    bool splitOn_ = false;
    TransmitPath path_ = TransmitPath::Split;
    std::string reason_;
    // What open was given, for reopen.
    std::string modelText_;
    std::string port_;
    std::string baudText_;
    TransmitPath wanted_ = TransmitPath::Automatic;
};

// The one German line for a failed open (CP437).
std::string rigFailureMessage(RigOpenResult result, const std::string& modelText,
                              const std::string& port, const std::string& baudText,
                              const std::string& reason);

}  // namespace rotor
