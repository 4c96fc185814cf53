// The exported descriptions: status messages and names, the record layout,
// warnings, the worker pool, the triple points and the temperature window.
#include "core/derived_fields.h"
#include "interface/calls.h"

using namespace vorn_calls;

extern "C" {

// ---------------------------------------------------------------- messages

VORN_API const char* vorn_status_message(int32_t code) {
    const vorn::StatusInfo* s = vorn::status_info(code);
    // An unknown code gives a fixed text, not null, so the result can be printed without a check.
    return s ? s->message : "unknown status";
}

// Returns 0 when the code is known and 1 when it is not, in which case the outputs are left as
// they were. Either output may be null if the caller does not want it.
VORN_API int32_t vorn_status_info(int32_t code, const char** name, const char** message) {
    const vorn::StatusInfo* s = vorn::status_info(code);
    if (!s) return 1;
    if (name) *name = s->name;
    if (message) *message = s->message;
    return 0;
}

// ---------------------------------------------------------------- record layout

VORN_API int32_t vorn_field_info(int32_t index, const char** key, const char** quantity,
                                 const char** unit) {
    const vorn::FieldInfo* f = vorn::any_field_info(index);
    // The test precedes the writes, so an unknown index leaves all three outputs unchanged. Each
    // of them is optional.
    if (f == nullptr) return VORN_INVALID_INPUT;
    if (key) *key = f->key;
    if (quantity) *quantity = f->quantity;
    if (unit) *unit = f->unit;
    return VORN_OK;
}

VORN_API int32_t vorn_field_block(int32_t index) {
    const vorn::FieldInfo* f = vorn::any_field_info(index);
    // An index without a field gives -1 instead of a block number.
    return f ? static_cast<int32_t>(f->block) : -1;
}

VORN_API const char* vorn_field_source(int32_t model, int32_t index) {
    return vorn::field_source(model, index);
}

VORN_API uint32_t vorn_record_warnings(const double* rec) { return vorn::record_warnings(rec); }

VORN_API uint32_t vorn_bubble_dew_warnings(const double* rec) { return vorn::bubble_dew_warnings(rec); }

VORN_API const char* vorn_warning_name(uint32_t bit) {
    // The whole value is compared, so a mask with several warnings set is not taken apart here;
    // the caller asks for one bit at a time. No match gives null, unlike vorn_warning_message,
    // which falls back to a text.
    for (const vorn::WarningInfo& w : vorn::kWarningTable)
        if (w.bit == bit) return w.name;
    return nullptr;
}

VORN_API const char* vorn_warning_message(uint32_t bit) {
    for (const vorn::WarningInfo& w : vorn::kWarningTable)
        if (w.bit == bit) return w.message;
    return "unknown warning";
}

VORN_API int32_t vorn_pool_start(int32_t threads) {
    // The pool reports only success or failure, so every failed start comes out as invalid input.
    return vorn_pool::start(threads) ? VORN_OK : VORN_INVALID_INPUT;
}

VORN_API void vorn_pool_stop(void) { vorn_pool::stop(); }

VORN_API double vorn_triple_point(int32_t component) {
    // The index is signed, so both ends are checked before the table is read. Valid values run
    // from 0 to kComponents - 1; others give NaN.
    if (component < 0 || component >= vorn::kComponents) return std::numeric_limits<double>::quiet_NaN();
    return vorn::kTriplePoint[component];
}

VORN_API double vorn_temperature_low(void) { return vorn::eos_t_low(); }
VORN_API double vorn_temperature_high(void) { return vorn::eos_t_high(); }

}  // extern "C"
