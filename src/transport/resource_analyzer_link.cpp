#include "transport/resource_analyzer_link.h"

#include "instruments/instrument_error.h"

namespace zp::transport {

namespace {

constexpr std::size_t kChunk = 65536;

class ResourceAnalyzerLink final : public AnalyzerLink {
  public:
    ResourceAnalyzerLink(const std::string& text, LinkFactory factory)
        : text_(text), resource_(parseResource(text)), factory_(std::move(factory)) {}

    void write(const std::string& message) override {
        run([&] {
            if (!link_ || !link_->isOpen()) {
                link_.reset();  // an instrument may take one connection only
                link_ = factory_(resource_, kAnalyzerTimeoutCode);
            }
            link_->write(message + "\n");
        });
    }

    // A read ends at the line end, at the transport's end mark (a short read) or with a full
    // buffer; only the last means the line goes on.
    std::string readLine() override {
        std::string line;
        run([&] {
            if (!link_) throw LinkFailure("nothing was sent", false);
            while (true) {
                const std::string part = link_->read(kChunk);
                line += part;
                if (part.size() < kChunk || part.back() == '\n') break;
            }
        });
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        return line;
    }

  private:
    template <class Call>
    void run(Call call) {
        try {
            call();
        } catch (const InstrumentError& e) {
            throw InstrumentError(e.number(), "analyzer at " + text_ + ": " + e.description());
        } catch (const std::exception& e) {
            link_.reset();  // a late reply must not answer the next message
            throw InstrumentError(kTransportError, "analyzer at " + text_ + ": " + e.what());
        }
    }

    std::string text_;
    Resource resource_;
    LinkFactory factory_;
    std::unique_ptr<DeviceLink> link_;
};

}  // namespace

std::unique_ptr<AnalyzerLink> makeResourceAnalyzerLink(const std::string& resource,
                                                       LinkFactory factory) {
    return std::make_unique<ResourceAnalyzerLink>(resource, std::move(factory));
}

}  // namespace zp::transport
