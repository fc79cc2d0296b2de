/*
 * Sends desktop notifications over the session bus, using a libdbus that is loaded at run time, so
 * the program starts without it. Connect needs the library first, then a bus address, then a
 * private connection registered with the bus; only then does a DBusSession exist. Its two requests
 * each build a method call and pass it to Impl::Call, which blocks until the answer or the
 * timeout. Failures come back as null or false with a reason in `why`, which may be null.
 */
#include "platform/desktop/DBusSession.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <sstream>

namespace platform {

namespace {

// The few libdbus declarations we need, as its stable C interface defines them. Only pointers to
// the opaque types cross the boundary; the two structs below are allocated by the caller.
struct DBusConnection;
struct DBusMessage;
using dbus_bool_t = uint32_t;

// libdbus writes into this struct through a pointer, so its size and layout must match the
// library's own. Only name and message are read here; their strings belong to libdbus and go with
// error_free.
struct DBusError {
    const char* name;
    const char* message;
    unsigned int dummy1 : 1;
    unsigned int dummy2 : 1;
    unsigned int dummy3 : 1;
    unsigned int dummy4 : 1;
    unsigned int dummy5 : 1;
    void* padding1;
};

// Working state of libdbus while arguments are appended. No field is read here, but the struct
// must keep the library's size and alignment, or the library would write past it on our stack.
struct DBusMessageIter {
    void* dummy1;
    void* dummy2;
    uint32_t dummy3;
    int dummy4, dummy5, dummy6, dummy7, dummy8, dummy9, dummy10, dummy11;
    int pad1;
    void* pad2;
    void* pad3;
};

// D-Bus type codes are the ASCII letters of its signatures, so 's' here and "s" in a signature
// mean the same type.
constexpr int kTypeString = 's';
constexpr int kTypeUint32 = 'u';
constexpr int kTypeInt32 = 'i';
constexpr int kTypeArray = 'a';
// Upper limit on how long one request can hold up the calling thread.
constexpr int kTimeoutMs = 2000;

// Serves as both the bus name and the interface name in the calls below.
constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";

// The function pointers may be used only when `ok` is true; otherwise some can be null and `why`
// holds the reason.
struct Lib {
    void* handle = nullptr;
    void (*error_init)(DBusError*) = nullptr;
    void (*error_free)(DBusError*) = nullptr;
    dbus_bool_t (*error_is_set)(const DBusError*) = nullptr;
    dbus_bool_t (*threads_init_default)() = nullptr;
    DBusConnection* (*connection_open_private)(const char*, DBusError*) = nullptr;
    dbus_bool_t (*bus_register)(DBusConnection*, DBusError*) = nullptr;
    void (*connection_set_exit_on_disconnect)(DBusConnection*, dbus_bool_t) = nullptr;
    void (*connection_close)(DBusConnection*) = nullptr;
    void (*connection_unref)(DBusConnection*) = nullptr;
    DBusMessage* (*message_new_method_call)(const char*, const char*, const char*, const char*) = nullptr;
    void (*message_unref)(DBusMessage*) = nullptr;
    void (*message_iter_init_append)(DBusMessage*, DBusMessageIter*) = nullptr;
    dbus_bool_t (*message_iter_append_basic)(DBusMessageIter*, int, const void*) = nullptr;
    dbus_bool_t (*message_iter_open_container)(DBusMessageIter*, int, const char*,
                                               DBusMessageIter*) = nullptr;
    dbus_bool_t (*message_iter_close_container)(DBusMessageIter*, DBusMessageIter*) = nullptr;
    DBusMessage* (*connection_send_with_reply_and_block)(DBusConnection*, DBusMessage*, int,
                                                         DBusError*) = nullptr;

    bool ok = false;
    std::string why;
};

// The pointer type is deduced from the slot. dlsym knows nothing of signatures, so a wrong
// declaration in Lib would compile and bind, and fail only when called.
template <typename F>
bool Bind(void* handle, F& slot, const char* name) {
    slot = reinterpret_cast<F>(::dlsym(handle, name));
    return slot != nullptr;
}

// Loaded once per process and never unloaded: other libraries (SDL) may share it.
const Lib& Library() {
    static Lib lib;
    static std::once_flag once;
    // The first caller loads while others wait. A failure is kept as well: installing libdbus
    // later has no effect until the process restarts.
    std::call_once(once, [] {
        // RTLD_NOW makes unresolved symbols fail here instead of at a later call, and RTLD_LOCAL
        // keeps libdbus's names from being used to resolve those of other libraries.
        lib.handle = ::dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL);
        if (!lib.handle) {
            // dlerror may return null, which must not reach std::string.
            const char* e = ::dlerror();
            lib.why = std::string("libdbus is not installed (") + (e ? e : "?") + ")";
            return;
        }
        void* h = lib.handle;
        // The chain stops at the first name that is not found, leaving the later slots null.
        bool all =
            Bind(h, lib.error_init, "dbus_error_init") && Bind(h, lib.error_free, "dbus_error_free") &&
            Bind(h, lib.error_is_set, "dbus_error_is_set") &&
            Bind(h, lib.threads_init_default, "dbus_threads_init_default") &&
            Bind(h, lib.connection_open_private, "dbus_connection_open_private") &&
            Bind(h, lib.bus_register, "dbus_bus_register") &&
            Bind(h, lib.connection_set_exit_on_disconnect, "dbus_connection_set_exit_on_disconnect") &&
            Bind(h, lib.connection_close, "dbus_connection_close") &&
            Bind(h, lib.connection_unref, "dbus_connection_unref") &&
            Bind(h, lib.message_new_method_call, "dbus_message_new_method_call") &&
            Bind(h, lib.message_unref, "dbus_message_unref") &&
            Bind(h, lib.message_iter_init_append, "dbus_message_iter_init_append") &&
            Bind(h, lib.message_iter_append_basic, "dbus_message_iter_append_basic") &&
            Bind(h, lib.message_iter_open_container, "dbus_message_iter_open_container") &&
            Bind(h, lib.message_iter_close_container, "dbus_message_iter_close_container") &&
            Bind(h, lib.connection_send_with_reply_and_block, "dbus_connection_send_with_reply_and_block");
        if (!all) {
            lib.why = "libdbus lacks a function we need";
            return;
        }
        // Other parts of the process (SDL) may use libdbus from their own threads.
        lib.threads_init_default();
        // Set last, after every pointer is bound and threading is initialised.
        lib.ok = true;
    });
    return lib;
}

// A DBusError that frees itself.
class Error {
  public:
    explicit Error(const Lib& lib) : lib_(lib) { lib_.error_init(&e_); }
    ~Error() { lib_.error_free(&e_); }
    // A copy would hold the same strings and free them a second time.
    Error(const Error&) = delete;
    Error& operator=(const Error&) = delete;
    DBusError* get() { return &e_; }
    bool set() const { return lib_.error_is_set(&e_) != 0; }
    std::string text() const {
        return std::string(e_.name ? e_.name : "dbus error") + ": " + (e_.message ? e_.message : "");
    }

  private:
    const Lib& lib_;
    DBusError e_{};
};

// Characters that may stand unescaped in a bus address value.
bool AddressSafe(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
           c == '_' || c == '/' || c == '.' || c == '\\' || c == '*';
}

// Percent-encodes the bytes that an address value may not hold as they are: "/run/my dir" becomes
// "/run/my%20dir".
std::string EscapeAddressValue(const std::string& value) {
    std::ostringstream out;
    static const char* hex = "0123456789abcdef";
    // Unsigned, so that a byte such as 0xC3 gives the indexes 12 and 3 and not a negative one.
    for (unsigned char c : value) {
        if (AddressSafe(c))
            out << static_cast<char>(c);
        else
            out << '%' << hex[c >> 4] << hex[c & 15];
    }
    return out.str();
}

}  // namespace

// Owns the connection. It is null until Connect has opened one, so an Impl dropped halfway cleans
// up correctly, and one whose registration failed still closes its connection.
struct DBusSession::Impl {
    const Lib& lib;
    DBusConnection* connection = nullptr;

    explicit Impl(const Lib& l) : lib(l) {}
    ~Impl() {
        if (connection) {
            lib.connection_close(connection);  // a private connection is closed before its last unref
            lib.connection_unref(connection);
        }
    }

    // Sends `message` (consumed) and waits for the answer; false and a reason on failure.
    bool Call(DBusMessage* message, std::string* why) {
        Error error(lib);
        DBusMessage* reply =
            lib.connection_send_with_reply_and_block(connection, message, kTimeoutMs, error.get());
        // Released whether or not an answer came, so callers must not touch the message after
        // Call.
        lib.message_unref(message);
        // Null covers a timeout, a lost connection and an error reply, which libdbus turns into
        // `error`.
        if (!reply) {
            if (why) *why = error.set() ? error.text() : "no answer";
            return false;
        }
        // The contents are not read; that a normal reply arrived is the whole result.
        lib.message_unref(reply);
        return true;
    }
};

// A non-empty environment variable decides alone: if filtering leaves nothing, the result is empty
// and the runtime directory is not tried. "autolaunch:;unix:path=/run/user/1000/bus" becomes
// "unix:path=/run/user/1000/bus".
std::string DBusSession::SessionBusAddress() {
    if (const char* env = std::getenv("DBUS_SESSION_BUS_ADDRESS"); env && *env) {
        // Keep the listed addresses we may connect to; "autolaunch:" would start a program.
        std::string kept, entry;
        std::istringstream in(env);
        while (std::getline(in, entry, ';')) {
            if (entry.empty() || entry.rfind("autolaunch:", 0) == 0) continue;
            if (!kept.empty()) kept += ';';
            kept += entry;
        }
        return kept;
    }
    // The fallback is the socket named "bus" in the user's runtime directory. The check shows that
    // a socket exists there, not that anything answers on it.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        std::string path = std::string(runtime) + "/bus";
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
            return "unix:path=" + EscapeAddressValue(path);
    }
    return "";
}

std::unique_ptr<DBusSession> DBusSession::Connect(std::string* why) {
    const Lib& lib = Library();
    if (!lib.ok) {
        if (why) *why = lib.why;
        return nullptr;
    }
    std::string address = SessionBusAddress();
    if (address.empty()) {
        if (why) *why = "no session bus";
        return nullptr;
    }
    // Made before the connection is opened, so each return below frees whatever has been set up by
    // then.
    auto impl = std::make_unique<Impl>(lib);
    Error error(lib);
    impl->connection = lib.connection_open_private(address.c_str(), error.get());
    if (!impl->connection) {
        if (why) *why = error.set() ? error.text() : "cannot reach the session bus";
        return nullptr;
    }
    // By default libdbus ends the whole process when the bus goes away; the game must not.
    lib.connection_set_exit_on_disconnect(impl->connection, 0);
    // A privately opened connection must register with the bus before it can send other messages.
    // The same Error can be reused because this point is reached only if opening succeeded and
    // left it unset.
    if (!lib.bus_register(impl->connection, error.get())) {
        if (why) *why = error.set() ? error.text() : "the session bus did not accept us";
        return nullptr;
    }
    return std::unique_ptr<DBusSession>(new DBusSession(std::move(impl)));
}

DBusSession::DBusSession(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is complete, since the unique_ptr must be able to delete it.
DBusSession::~DBusSession() = default;

// Asks for the server's details only to see whether a reply comes. Like Notify, it can block for
// up to kTimeoutMs.
bool DBusSession::NotificationServiceAvailable(std::string* why) {
    const Lib& lib = impl_->lib;
    DBusMessage* m = lib.message_new_method_call(kService, kPath, kService, "GetServerInformation");
    if (!m) {
        if (why) *why = "out of memory";
        return false;
    }
    return impl_->Call(m, why);
}

// The arguments must go in the order and types the service expects: app name, replaced id, icon,
// summary, body, actions, hints, expiry, or susssasa{sv}i as a signature.
bool DBusSession::Notify(const std::string& appName, const std::string& title, const std::string& body,
                         std::string* why) {
    const Lib& lib = impl_->lib;
    DBusMessage* m = lib.message_new_method_call(kService, kPath, kService, "Notify");
    if (!m) {
        if (why) *why = "out of memory";
        return false;
    }
    // libdbus accepts only valid UTF-8 in strings, hence the cleaning. These locals must outlive
    // the appends, which read through the pointers taken below.
    std::string app = ValidUtf8(appName), summary = ValidUtf8(title), text = ValidUtf8(body), icon;
    const char* appC = app.c_str();
    const char* iconC = icon.c_str();
    const char* summaryC = summary.c_str();
    const char* textC = text.c_str();
    // Id 0 asks for a new notification and replaces none.
    uint32_t replaces = 0;
    int32_t expire = -1;  // the service's own default
    DBusMessageIter args{}, actions{}, hints{};
    lib.message_iter_init_append(m, &args);
    // Values are passed by address, so a string goes in as a pointer to its char pointer. Both
    // arrays are empty but still opened with their element type, which the signature needs, and
    // each is closed before `args` is used again.
    bool ok = lib.message_iter_append_basic(&args, kTypeString, &appC) &&
              lib.message_iter_append_basic(&args, kTypeUint32, &replaces) &&
              lib.message_iter_append_basic(&args, kTypeString, &iconC) &&
              lib.message_iter_append_basic(&args, kTypeString, &summaryC) &&
              lib.message_iter_append_basic(&args, kTypeString, &textC) &&
              lib.message_iter_open_container(&args, kTypeArray, "s", &actions) &&
              lib.message_iter_close_container(&args, &actions) &&
              lib.message_iter_open_container(&args, kTypeArray, "{sv}", &hints) &&
              lib.message_iter_close_container(&args, &hints) &&
              lib.message_iter_append_basic(&args, kTypeInt32, &expire);
    if (!ok) {
        // Call releases only the messages it is given, so one that is never sent is released here.
        lib.message_unref(m);
        if (why) *why = "cannot build the message";
        return false;
    }
    return impl_->Call(m, why);
}

std::string ValidUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t n = text.size(), i = 0;
    while (i < n) {
        unsigned char c = s[i];
        // The lead byte's high bits give the length; 0 marks a stray continuation byte or an
        // impossible lead.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool good = len > 0 && i + len <= n;
        uint32_t cp = 0;
        if (good) {
            // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for
            // four. For C3 A9 that is 3, then 3 * 64 + 41 = 233, or U+00E9.
            cp = len == 1 ? c : c & (0x7F >> len);
            for (std::size_t k = 1; k < len && good; ++k) {
                if ((s[i + k] & 0xC0) != 0x80) good = false;
                cp = (cp << 6) | (s[i + k] & 0x3F);
            }
        }
        // Overlong forms, surrogates, values past U+10FFFF and NUL are refused too.
        if (good && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
                     (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF || cp == 0))
            good = false;
        if (!good) {
            out.push_back('?');
            ++i;
            continue;
        }
        out.append(text, i, len);
        i += len;
    }
    return out;
}

}  // namespace platform
