// The MessagePack form of the backend's records: each record is an array whose element index is the
// field's key. A record lists its keyed fields in key order:
//     template <class Self, class V> static void Keys(Self& self, V& v) { v(self.name); v(self.value); }
// Reading skips elements beyond the known keys and leaves fields whose element is missing at their
// constructed values; a nil string reads as "" (absent). Packing uses msgpack-cxx's shortest forms.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <msgpack.hpp>

namespace backend::wire {

struct KeyProbe {
    template <class F>
    void operator()(F&) {}
};

template <class T>
concept MsgPackRecord = requires(T& t, KeyProbe& p) {
    T::Keys(t, p);
};

template <MsgPackRecord T>
std::uint32_t KeyCount() {
    T probe{};
    std::uint32_t n = 0;
    auto count = [&n](auto&) { ++n; };
    T::Keys(probe, count);
    return n;
}

namespace msgpack_detail {

template <class T>
struct IsList : std::false_type {};
template <class V>
struct IsList<std::vector<V>> : std::true_type {};

template <class F>
void ReadElement(const msgpack::object& o, F& field) {
    if constexpr (std::is_same_v<F, std::string>) {
        if (o.type == msgpack::type::NIL)
            field.clear();
        else
            o.convert(field);
    } else if constexpr (std::is_same_v<F, std::optional<std::string>>) {
        if (o.type == msgpack::type::NIL)
            field.reset();
        else
            field = o.as<std::string>();
    } else if constexpr (std::is_enum_v<F>) {
        field = static_cast<F>(o.as<std::underlying_type_t<F>>());
    } else if constexpr (IsList<F>::value) {
        field.clear();
        if (o.type == msgpack::type::NIL) return;
        if (o.type != msgpack::type::ARRAY) throw msgpack::type_error();
        field.reserve(o.via.array.size);
        for (std::uint32_t i = 0; i < o.via.array.size; ++i) {
            typename F::value_type item{};
            ReadElement(o.via.array.ptr[i], item);
            field.push_back(std::move(item));
        }
    } else {
        o.convert(field);
    }
}

template <class Stream, class F>
void PackElement(msgpack::packer<Stream>& p, const F& field) {
    if constexpr (std::is_same_v<F, std::optional<std::string>>) {
        if (field)
            p.pack(*field);
        else
            p.pack_nil();
    } else if constexpr (std::is_enum_v<F>) {
        p.pack(static_cast<std::underlying_type_t<F>>(field));
    } else {
        p.pack(field);
    }
}

}  // namespace msgpack_detail

}  // namespace backend::wire

namespace msgpack {
MSGPACK_API_VERSION_NAMESPACE(MSGPACK_DEFAULT_API_NS) {
    namespace adaptor {

    template <typename T>
    struct convert<T, std::enable_if_t<backend::wire::MsgPackRecord<T>>> {
        const msgpack::object& operator()(const msgpack::object& o, T& v) const {
            if (o.type != msgpack::type::ARRAY) throw msgpack::type_error();
            std::uint32_t index = 0;
            auto read = [&](auto& field) {
                if (index < o.via.array.size)
                    backend::wire::msgpack_detail::ReadElement(o.via.array.ptr[index], field);
                ++index;
            };
            T::Keys(v, read);
            return o;
        }
    };

    template <typename T>
    struct pack<T, std::enable_if_t<backend::wire::MsgPackRecord<T>>> {
        template <typename Stream>
        msgpack::packer<Stream>& operator()(msgpack::packer<Stream>& p, const T& v) const {
            p.pack_array(backend::wire::KeyCount<T>());
            auto write = [&](const auto& field) { backend::wire::msgpack_detail::PackElement(p, field); };
            T::Keys(v, write);
            return p;
        }
    };

    }  // namespace adaptor
}  // MSGPACK_API_VERSION_NAMESPACE
}  // namespace msgpack

namespace backend::wire {

// Decoding limits for answers from the network: no container may claim more elements than the
// answer has bytes, and nesting stops at 32 levels, so hostile input cannot make the decoder
// allocate more than a small multiple of its size or recurse without end.
inline msgpack::unpack_limit LimitsFor(std::size_t size) {
    return msgpack::unpack_limit(size, size, size, size, size, 32);
}

// Throws msgpack's exceptions on bytes that are not one whole value of type T.
template <class T>
T FromMsgPack(const char* data, std::size_t size) {
    msgpack::object_handle handle = msgpack::unpack(data, size, nullptr, nullptr, LimitsFor(size));
    T value{};
    handle.get().convert(value);
    return value;
}

template <class T>
void AppendMsgPack(msgpack::sbuffer& out, const T& value) {
    msgpack::pack(out, value);
}

}  // namespace backend::wire
