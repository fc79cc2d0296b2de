// The system clipboard and the URL opener (mail links, store pages). The platform installs real
// ones; the defaults keep what was asked so tests and headless runs can read it.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class ClipboardService {
  public:
    virtual ~ClipboardService() = default;
    virtual void SetText(const std::string& text) = 0;
    virtual std::string GetText() = 0;
};

class UrlOpenerService {
  public:
    virtual ~UrlOpenerService() = default;
    // True when the URL was handed to something that can open it.
    virtual bool Open(const std::string& url) = 0;
};

// Remembers the text in memory.
class MemoryClipboard : public ClipboardService {
  public:
    void SetText(const std::string& text) override { text_ = text; }
    std::string GetText() override { return text_; }

  private:
    std::string text_;
};

// Opens nothing; records what was asked.
class RecordingUrlOpener : public UrlOpenerService {
  public:
    bool Open(const std::string& url) override {
        opened.push_back(url);
        return false;
    }
    std::vector<std::string> opened;
};

class Clipboard {
  public:
    static void Install(std::shared_ptr<ClipboardService> s) {
        Slot() = s ? std::move(s) : std::make_shared<MemoryClipboard>();
    }
    static ClipboardService& Get() { return *Slot(); }

  private:
    static std::shared_ptr<ClipboardService>& Slot() {
        static std::shared_ptr<ClipboardService> s = std::make_shared<MemoryClipboard>();
        return s;
    }
};

class UrlOpener {
  public:
    static void Install(std::shared_ptr<UrlOpenerService> s) {
        Slot() = s ? std::move(s) : std::make_shared<RecordingUrlOpener>();
    }
    static UrlOpenerService& Get() { return *Slot(); }

  private:
    static std::shared_ptr<UrlOpenerService>& Slot() {
        static std::shared_ptr<UrlOpenerService> s = std::make_shared<RecordingUrlOpener>();
        return s;
    }
};

}  // namespace engine
