#pragma once
// One line-oriented connection to an analyzer, whatever carries it. The transports build it from
// a resource text; the SCPI analyzer only writes program messages and reads reply lines.

#include <string>

namespace zp {

class AnalyzerLink {
  public:
    virtual ~AnalyzerLink() = default;
    // Sends one program message; the link adds the line end. Throws InstrumentError.
    virtual void write(const std::string& message) = 0;
    // The next reply line, however long, without its line end. Throws InstrumentError.
    virtual std::string readLine() = 0;
};

}  // namespace zp
