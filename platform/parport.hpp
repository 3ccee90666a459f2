// The printer port, reached through the kernel's ppdev interface.
//
// LPT n is /dev/parport(n-1); its base address is the first number in
// /proc/sys/dev/parport/parport(n-1)/base-addr. Only the data register is
// ever written.
//
// The simulated port: when the environment variable ZELKORA_LPT_SIM names a
// file, every LPT reports the base address 0378h and every byte written to
// the data register is appended to that file as one raw byte. No device is
// touched then.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

inline constexpr const char* simulatedPortVariable = "ZELKORA_LPT_SIM";
// For tests only: a directory that stands in for "/" when /proc/sys/dev/parport
// and /dev/parportN are looked up, so that a test can give a port an address
// without a device.
inline constexpr const char* parportRootVariable = "ZELKORA_PARPORT_ROOT";

inline constexpr std::uint16_t simulatedBaseAddress = 0x0378;

// The base address of printer port `printerIndex` (0 for LPT1), as the
// system reports it; 0 when the port is unknown. Values beyond 16 bits keep
// their low 16 bits, as a BIOS word would.
std::uint16_t printerPortBaseAddress(unsigned printerIndex);

enum class PortOpenResult {
    Opened,
    NoDevice,      // no such device, or no port behind it
    NoPermission,  // not allowed to open it (group lp)
    Busy,          // another driver holds the port
    Failed,        // any other failure
};

class ParallelPort {
  public:
    ParallelPort() = default;
    ~ParallelPort();
    ParallelPort(const ParallelPort&) = delete;
    ParallelPort& operator=(const ParallelPort&) = delete;

    // Opens and claims printer port `printerIndex`, or the simulation file.
    PortOpenResult open(unsigned printerIndex);
    bool isOpen() const { return fd_ >= 0; }
    bool simulated() const { return simulated_; }
    // The device (or simulation file) that open() tried.
    const std::string& deviceName() const { return device_; }

    // One byte to the data register. A write has no result, as a port
    // output instruction has none.
    void writeData(std::uint8_t value);
    void close();

  private:
    int fd_ = -1;
    bool simulated_ = false;
    bool claimed_ = false;
    std::string device_;
};

}  // namespace platform
