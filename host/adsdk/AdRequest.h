// An ad request as the ad SDK takes it: string extras by key, nothing else. Built with
// AdRequest::Builder; a built request is a plain value.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace gf {

class AdRequest {
  public:
    class Builder {
      public:
        Builder& addExtra(std::string key, std::string value) {
            extras_[std::move(key)] = std::move(value);
            return *this;
        }
        AdRequest build() const { return AdRequest(extras_); }

      private:
        std::map<std::string, std::string> extras_;
    };

    AdRequest() = default;
    const std::map<std::string, std::string>& extras() const { return extras_; }
    std::optional<std::string> extra(const std::string& key) const {
        auto it = extras_.find(key);
        if (it == extras_.end()) {
            return std::nullopt;
        }
        return it->second;
    }

  private:
    explicit AdRequest(std::map<std::string, std::string> extras) : extras_(std::move(extras)) {}
    std::map<std::string, std::string> extras_;
};

}  // namespace gf
