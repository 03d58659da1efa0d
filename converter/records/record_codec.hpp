// A record's bytes from its typed form and back, both driven by the record's
// one field list (visit_fields), and its layout as a list of fields.
#pragma once

#include <algorithm>
#include <array>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "converter/records/package_records.hpp"
#include "platform/binary_reader.hpp"

namespace zeb {

// Stores every field of a record at its offset. A count field that is unset
// takes `follows`: the number of records (or, for an ATIS entry, the length)
// that what follows the record gives it.
class FieldEncoder {
public:
    FieldEncoder(std::span<std::uint8_t> record, std::int64_t follows) : record_(record), follows_(follows) {}

    template <typename T>
    void number(const Field<T>& f, T value, Note = Note::none) {
        f.store(record_.data(), value);
    }
    template <typename T>
    void hex(const Field<T>& f, T value, Note = Note::none) {
        f.store(record_.data(), value);
    }
    void angle(const Field<std::int32_t>& f, std::int32_t value, Angle) { f.store(record_.data(), value); }
    void degrees(const Field<double>& f, double value) { f.store(record_.data(), value); }
    void frequency(const Field<std::int16_t>& f, std::int16_t value) { f.store(record_.data(), value); }
    void ndb_frequency(const Field<std::uint16_t>& f, std::uint16_t bcd, const Field<std::uint8_t>& ext_field,
                       std::uint8_t ext) {
        f.store(record_.data(), bcd);
        ext_field.store(record_.data(), ext);
    }
    template <typename T>
    void count(const Field<T>& f, const std::optional<T>& given) {
        f.store(record_.data(), given ? *given : static_cast<T>(follows_));
    }

    // A text field: the text, then NULs; a text longer than its field is a
    // mistake of the caller.
    void text(const Field<Text>& f, const std::string& text) {
        if (text.size() > f.width) throw std::invalid_argument("text field too long: " + text);
        const auto out = f.in(record_);
        std::fill(std::copy(text.begin(), text.end(), out.begin()), out.end(), 0);
    }
    template <std::size_t N>
    void text(const Field<Text>& f, const std::array<std::uint8_t, N>& bytes) {
        copy(f, bytes);
    }
    template <std::size_t N>
    void bytes(const Field<Raw>& f, const std::array<std::uint8_t, N>& bytes) {
        copy(f, bytes);
    }
    void codes(const Field<Raw>& f, const std::array<std::uint8_t, 4>& codes) { copy(f, codes); }
    void heading(const Field<std::uint16_t>& f, std::uint16_t value) { f.store(record_.data(), value); }
    void longitude_within(const Field<std::uint32_t>& f, std::uint32_t value) { f.store(record_.data(), value); }
    template <std::size_t N>
    void longitude_within(const Field<Raw>& f, const std::array<std::uint8_t, N>& bytes) {
        copy(f, bytes);
    }

private:
    template <typename T, std::size_t N>
    void copy(const Field<T>& f, const std::array<std::uint8_t, N>& bytes) {
        static_assert(N > 0);
        if (N != f.width) throw std::logic_error(std::string("field ") + f.name + " has another width");
        std::copy(bytes.begin(), bytes.end(), f.in(record_).begin());
    }

    std::span<std::uint8_t> record_;
    std::int64_t follows_;
};

// Loads every field of a record from its offset; a text field keeps all its
// bytes, NULs included.
class FieldDecoder {
public:
    explicit FieldDecoder(std::span<const std::uint8_t> record) : record_(record) {}

    template <typename T>
    void number(const Field<T>& f, T& value, Note = Note::none) {
        value = f.load(record_.data());
    }
    template <typename T>
    void hex(const Field<T>& f, T& value, Note = Note::none) {
        value = f.load(record_.data());
    }
    void angle(const Field<std::int32_t>& f, std::int32_t& value, Angle) { value = f.load(record_.data()); }
    void degrees(const Field<double>& f, double& value) { value = f.load(record_.data()); }
    void frequency(const Field<std::int16_t>& f, std::int16_t& value) { value = f.load(record_.data()); }
    void ndb_frequency(const Field<std::uint16_t>& f, std::uint16_t& bcd, const Field<std::uint8_t>& ext_field,
                       std::uint8_t& ext) {
        bcd = f.load(record_.data());
        ext = ext_field.load(record_.data());
    }
    template <typename T>
    void count(const Field<T>& f, std::optional<T>& value) {
        value = f.load(record_.data());
    }
    void text(const Field<Text>& f, std::string& text) {
        const auto in = f.in(record_);
        text.assign(in.begin(), in.end());
    }
    template <std::size_t N>
    void text(const Field<Text>& f, std::array<std::uint8_t, N>& bytes) {
        copy(f, bytes);
    }
    template <std::size_t N>
    void bytes(const Field<Raw>& f, std::array<std::uint8_t, N>& bytes) {
        copy(f, bytes);
    }
    void codes(const Field<Raw>& f, std::array<std::uint8_t, 4>& codes) { copy(f, codes); }
    void heading(const Field<std::uint16_t>& f, std::uint16_t& value) { value = f.load(record_.data()); }
    void longitude_within(const Field<std::uint32_t>& f, std::uint32_t& value) { value = f.load(record_.data()); }
    template <std::size_t N>
    void longitude_within(const Field<Raw>& f, std::array<std::uint8_t, N>& bytes) {
        copy(f, bytes);
    }

private:
    template <typename T, std::size_t N>
    void copy(const Field<T>& f, std::array<std::uint8_t, N>& bytes) {
        if (N != f.width) throw std::logic_error(std::string("field ") + f.name + " has another width");
        const auto in = f.in(record_);
        std::copy(in.begin(), in.end(), bytes.begin());
    }

    std::span<const std::uint8_t> record_;
};

template <typename R>
std::array<std::uint8_t, R::kSize> encode_record(const R& record, std::int64_t follows = 0) {
    std::array<std::uint8_t, R::kSize> bytes{};
    FieldEncoder encoder(bytes, follows);
    visit_fields(encoder, record);
    return bytes;
}

template <typename R>
R decode_record(std::span<const std::uint8_t, R::kSize> bytes) {
    R record;
    FieldDecoder decoder(bytes);
    visit_fields(decoder, record);
    return record;
}

// The next record of the bytes or the file; ShortRead where they end inside it.
template <typename R>
R read_record(BinaryReader& in) {
    std::array<std::uint8_t, R::kSize> bytes;
    in.read(bytes);
    return decode_record<R>(bytes);
}

// A field as a listing names it.
struct FieldPlace {
    const char* name;
    std::size_t offset;
    std::size_t width;
    bool width_fits;      // the width suits the field's type
    std::size_t member;  // where the typed record holds the field's value, from its start
};

// The record's fields in the order of its field list.
class LayoutCollector {
public:
    explicit LayoutCollector(const void* record) : record_(static_cast<const char*>(record)) {}

    template <typename T, typename V, typename... Rest>
    void number(const Field<T>& f, const V& value, const Rest&...) {
        add(f, value);
    }
    template <typename T, typename V, typename... Rest>
    void hex(const Field<T>& f, const V& value, const Rest&...) {
        add(f, value);
    }
    template <typename T, typename V, typename... Rest>
    void angle(const Field<T>& f, const V& value, const Rest&...) {
        add(f, value);
    }
    template <typename T, typename V, typename... Rest>
    void degrees(const Field<T>& f, const V& value, const Rest&...) {
        add(f, value);
    }
    template <typename T, typename V, typename... Rest>
    void frequency(const Field<T>& f, const V& value, const Rest&...) {
        add(f, value);
    }
    template <typename A, typename VA, typename B, typename VB>
    void ndb_frequency(const Field<A>& f, const VA& a, const Field<B>& g, const VB& b) {
        add(f, a);
        add(g, b);
    }
    template <typename T, typename V, typename... Rest>
    void count(const Field<T>& f, const V& value, const Rest&...) {
        add(f, value);
    }
    template <typename T, typename V, typename... Rest>
    void text(const Field<T>& f, const V& value, const Rest&...) {
        add(f, value);
    }
    template <typename T, typename V, typename... Rest>
    void bytes(const Field<T>& f, const V& value, const Rest&...) {
        add(f, value);
    }
    template <typename T, typename V, typename... Rest>
    void codes(const Field<T>& f, const V& value, const Rest&...) {
        add(f, value);
    }
    template <typename T, typename V>
    void heading(const Field<T>& f, const V& value) {
        add(f, value);
    }
    template <typename T, typename V>
    void longitude_within(const Field<T>& f, const V& value) {
        add(f, value);
    }

    std::vector<FieldPlace> fields;

private:
    template <typename T, typename V>
    void add(const Field<T>& f, const V& value) {
        const auto member = static_cast<std::size_t>(reinterpret_cast<const char*>(&value) - record_);
        fields.push_back({f.name, f.offset, f.width, width_fits(f), member});
    }

    const char* record_;
};

template <typename R>
std::vector<FieldPlace> record_layout() {
    const R record{};
    LayoutCollector collector(&record);
    visit_fields(collector, record);
    return std::move(collector.fields);
}

}  // namespace zeb
