// The OMM reader for the CSV form over any bytes (fuzz/omm_fuzz.hpp says what must hold).
#include "fuzz/omm_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzomm::checkForm(converter::OmmForm::Csv, data, size);
}
