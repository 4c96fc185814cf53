// The dynamic symbol table of the shared library: it exports the routines
// that vorn32.h declares, under their plain names, and nothing else (no
// C++ runtime, no internal routine of the core).
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Compares two sets of names: the routines parsed from the text of vorn32.h and the symbols parsed
// from the library's ELF image. One path strips preprocessor lines and applies a regex; the other
// walks the section headers to the dynamic symbol table. The tests first check the header parser
// against known names, then require each set to lie within the other, and also load the library to
// look the names up.
const char* const kHeader = VORN_TEST_DATA_DIR "/../../include/vorn32.h";

struct DynamicSymbol {
    std::string name;
    unsigned type, binding, visibility;
    bool defined;
};

// A file that cannot be opened gives an empty string, not an error. The library's reader then
// returns no symbols and the header's no names, which the tests catch.
std::string read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads the .dynsym section of an ELF file of either class.
template <class Ehdr, class Shdr, class Sym, unsigned char (*Type)(unsigned char),
          unsigned char (*Bind)(unsigned char)>
std::vector<DynamicSymbol> dynamic_symbols(const std::string& image) {
    std::vector<DynamicSymbol> symbols;
    Ehdr header;
    // Copied out with memcpy because offsets in the byte buffer carry no alignment guarantee for
    // these structs; sections and symbols are read the same way.
    std::memcpy(&header, image.data(), sizeof header);
    for (unsigned i = 0; i < header.e_shnum; ++i) {
        Shdr section;
        std::memcpy(&section, image.data() + header.e_shoff + i * header.e_shentsize,
                    sizeof section);
        if (section.sh_type != SHT_DYNSYM) continue;
        Shdr strings;
        // For a SHT_DYNSYM section, sh_link is the index of the string table section that holds
        // its names.
        std::memcpy(&strings, image.data() + header.e_shoff + section.sh_link * header.e_shentsize,
                    sizeof strings);
        // Starts at 1 because entry 0 of an ELF symbol table is the reserved null symbol.
        for (std::size_t k = 1; k < section.sh_size / sizeof(Sym); ++k) {
            Sym sym;
            std::memcpy(&sym, image.data() + section.sh_offset + k * sizeof(Sym), sizeof sym);
            // st_name is an offset to a NUL-terminated name, copied into a std::string so it
            // outlives the image. The low two bits of st_other hold the visibility.
            symbols.push_back({image.data() + strings.sh_offset + sym.st_name,
                               Type(sym.st_info), Bind(sym.st_info),
                               static_cast<unsigned>(sym.st_other & 3), sym.st_shndx != SHN_UNDEF});
        }
    }
    return symbols;
}

// Wraps the macro in a function so it can be a template argument. ELF32 packs st_info the same
// way, so both classes share it: 0x12 gives type 2 (STT_FUNC) here and binding 1 (STB_GLOBAL)
// below.
unsigned char type_of(unsigned char info) { return ELF64_ST_TYPE(info); }
unsigned char bind_of(unsigned char info) { return ELF64_ST_BIND(info); }

std::vector<DynamicSymbol> library_symbols() {
    const std::string image = read_file(VORN_LIBRARY_FILE);
    // The size check comes first so that the magic and the EI_CLASS byte can be read within
    // bounds.
    if (image.size() < EI_NIDENT || std::memcmp(image.data(), ELFMAG, SELFMAG) != 0) return {};
    if (image[EI_CLASS] == ELFCLASS64)
        return dynamic_symbols<Elf64_Ehdr, Elf64_Shdr, Elf64_Sym, type_of, bind_of>(image);
    return dynamic_symbols<Elf32_Ehdr, Elf32_Shdr, Elf32_Sym, type_of, bind_of>(image);
}

// Names of the routines the public header declares (VORN_API ... name(...)),
// preprocessor lines left out.
std::set<std::string> declared_routines() {
    std::istringstream lines(read_file(kHeader));
    std::string code, line;
    while (std::getline(lines, line))
        if (line.find_first_not_of(" \t") == std::string::npos || line[line.find_first_not_of(" \t")] != '#')
            code += line + '\n';
    std::set<std::string> names;
    // The first class cannot cross a parenthesis, so the name captured is the one before the first
    // opening one: "VORN_API int32_t vorn_pq(" gives vorn_pq. It does match newlines, so a
    // declaration may span lines.
    const std::regex declaration(R"(VORN_API[^;(]*[^A-Za-z0-9_]([A-Za-z_][A-Za-z0-9_]*)\s*\()");
    for (std::sregex_iterator it(code.begin(), code.end(), declaration), end; it != end; ++it)
        names.insert((*it)[1]);
    return names;
}

std::set<std::string> exported_names() {
    std::set<std::string> names;
    for (const DynamicSymbol& s : library_symbols())
        if (s.defined && s.binding != STB_LOCAL) names.insert(s.name);
    return names;
}

// Also protects the last test, whose loop would pass without checking anything if the parser
// returned an empty set.
TEST(Symbols, HeaderDeclaresTheSevenLegacyRoutinesAmongOthers) {
    const std::set<std::string> declared = declared_routines();
    for (const char* name : {"HTVN", "THVN", "TSVN", "TLVN", "PLVN", "BUBBLE", "DEW",
                             "vorn_workspace_create", "vorn_htvn", "vorn_status_message", "vorn_status_info", "vorn_version",
                             "vorn_record_warnings", "vorn_bubble_dew_warnings", "vorn_warning_name", "vorn_warning_message",
                             "vorn_pq", "vorn_tq", "vorn_pq_batch", "vorn_tq_batch",
                             "vorn_tsat", "vorn_psat", "vorn_tsat_batch", "vorn_psat_batch",
                             "vorn_ph", "vorn_ps", "vorn_ph_batch", "vorn_ps_batch",
                             "vorn_pool_start", "vorn_pool_stop",
                             "vorn_workspace_set_model", "vorn_workspace_model", "vorn_state",
                             "vorn_trho", "vorn_derived", "vorn_state_batch", "vorn_trho_batch",
                             "vorn_derived_batch", "vorn_field_source", "vorn_envelope"})
        EXPECT_EQ(declared.count(name), 1u) << name;
    // Either name would mean the pattern had stopped at an attribute's parenthesis instead of the
    // routine's parameter list.
    EXPECT_EQ(declared.count("__attribute__"), 0u);
    EXPECT_EQ(declared.count("__declspec"), 0u);
}

// Every defined dynamic symbol is a routine of the header: a global
// function of default visibility, found by dlsym under its plain name.
TEST(Symbols, LibraryExportsOnlyDeclaredRoutinesUnderPlainNames) {
    const std::set<std::string> declared = declared_routines();
    const std::vector<DynamicSymbol> symbols = library_symbols();
    ASSERT_FALSE(symbols.empty()) << VORN_LIBRARY_FILE << " has no dynamic symbol table";
    // RTLD_NOW resolves undefined symbols at load, so an unresolved reference fails here rather
    // than at a later call.
    void* library = dlopen(VORN_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const DynamicSymbol& s : symbols) {
        // Undefined entries are imports from other libraries, and local ones are not visible
        // outside; neither counts as an export.
        if (!s.defined || s.binding == STB_LOCAL) continue;
        SCOPED_TRACE(s.name);
        EXPECT_EQ(declared.count(s.name), 1u) << "exported but not declared in vorn32.h";
        EXPECT_EQ(s.type, static_cast<unsigned>(STT_FUNC));
        EXPECT_EQ(s.binding, static_cast<unsigned>(STB_GLOBAL));
        EXPECT_EQ(s.visibility, static_cast<unsigned>(STV_DEFAULT));
        EXPECT_NE(dlsym(library, s.name.c_str()), nullptr);
    }
    dlclose(library);
}

// The routines a host looks up by name: each of them is exported.
TEST(Symbols, EveryDeclaredRoutineIsExported) {
    const std::set<std::string> exported = exported_names();
    for (const std::string& name : declared_routines())
        EXPECT_EQ(exported.count(name), 1u) << name << " is declared in vorn32.h, not exported";
}

}  // namespace
