// A rotor driven through Hamlib's rotator API: any controller Hamlib knows,
// on a serial or USB port, or the network daemon (model 2, host:port).
//
// Hamlib reports its own trace through a callback that keeps the last
// warning or error it gave; nothing of it reaches the terminal. A failure
// comes back as a result with Hamlib's reason, for one German line.
#pragma once

#include <optional>
#include <string>

#include "rotor/hamlib_common.hpp"
#include "rotor/rotor_kind.hpp"

namespace rotor {

class HamlibRotor {
  public:
    HamlibRotor() = default;
    ~HamlibRotor();
    HamlibRotor(const HamlibRotor&) = delete;
    HamlibRotor& operator=(const HamlibRotor&) = delete;

    // Opens the rotor of `modelText` on `port` (empty: the model's default)
    // at `baudText` (empty: the model's default), and asks it once for its
    // position, so that a rotor that does not answer is found at start.
    HamlibOpenResult open(const std::string& modelText, const std::string& port,
                          const std::string& baudText);
    bool isOpen() const { return rot_ != nullptr && opened_; }

    // Opens the rotor anew as `open` did, for a rotor that was lost: a new
    // handle and a new connection, so that nothing of the old one (a reply
    // that came late, a half-open port) is read as an answer.
    bool reopen();
    void close();

    // Manufacturer and model, as Hamlib names them.
    std::string modelName() const;
    RotorLimits limits() const { return limits_; }

    bool setPosition(const RotorPosition& position);
    std::optional<RotorPosition> position();

    // Why the last call failed, in Hamlib's words (English).
    const std::string& reason() const { return reason_; }

  private:
    void* rot_ = nullptr;                      // the Hamlib ROT handle, kept out of this header
    std::string modelText_, port_, baudText_;  // as `open` was given them
    bool opened_ = false;
    RotorLimits limits_;
    std::string reason_;
};

// The Hamlib rotor `rotor`, opened already, as a rotor kind: degrees in its
// own coordinates, its travel as Hamlib reports it, its position read back.
RotorKind hamlibKind(HamlibRotor& rotor);

// The one German line for a failed open (CP437).
std::string hamlibFailureMessage(HamlibOpenResult result, const std::string& modelText,
                                 const std::string& port, const std::string& baudText,
                                 const std::string& reason);

}  // namespace rotor
