// Which decoder reads each answer type: text, the login answer and the mailbox by the provider the
// client chose, every other record as plain JSON.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backend/wire/Formatters.h"
#include "backend/wire/LoginResponse.h"
#include "backend/wire/MailBoxItem.h"

namespace backend::wire {

// The decoders that differ between the MessagePack and the JSON client.
class IPliqResponseResolver {
  public:
    virtual ~IPliqResponseResolver() = default;
    virtual std::unique_ptr<IResponseFormatter<LoginResponse>> GetLoginResponseFormatter() = 0;
    virtual std::unique_ptr<IResponseFormatter<std::vector<MailBoxItem>>> GetMailBoxResponseFormatter() = 0;
};

// MessagePack login answers (the client the game uses).
class PliqResponseResolver : public IPliqResponseResolver {
  public:
    std::unique_ptr<IResponseFormatter<LoginResponse>> GetLoginResponseFormatter() override {
        return std::make_unique<MessagePackFormatter<LoginResponse>>();
    }
    std::unique_ptr<IResponseFormatter<std::vector<MailBoxItem>>> GetMailBoxResponseFormatter() override {
        return std::make_unique<MailBoxItemFormatter>();
    }
};

// JSON login answers.
class JsonResonseResolver : public IPliqResponseResolver {
  public:
    std::unique_ptr<IResponseFormatter<LoginResponse>> GetLoginResponseFormatter() override {
        return std::make_unique<JsonFormatter<LoginResponse>>();
    }
    std::unique_ptr<IResponseFormatter<std::vector<MailBoxItem>>> GetMailBoxResponseFormatter() override {
        return std::make_unique<MailBoxItemFormatter>();
    }
};

class ResponseResolver {
  public:
    explicit ResponseResolver(std::unique_ptr<IPliqResponseResolver> provider)
        : provider_(std::move(provider)) {}

    template <class T>
    std::unique_ptr<IResponseFormatter<T>> GetFormatter() const {
        if constexpr (std::is_same_v<T, std::string>)
            return std::make_unique<StringFormatter>();
        else if constexpr (std::is_same_v<T, LoginResponse>)
            return provider_->GetLoginResponseFormatter();
        else if constexpr (std::is_same_v<T, std::vector<MailBoxItem>>)
            return provider_->GetMailBoxResponseFormatter();
        else
            return std::make_unique<JsonFormatter<T>>();
    }

  private:
    std::unique_ptr<IPliqResponseResolver> provider_;
};

}  // namespace backend::wire
