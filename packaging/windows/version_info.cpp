// Prints the version resource of each file named, as Windows reads it for the
// file's details: "Name=value" lines in UTF-8, the numbers first.
// Usage: version_info FILE...
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string utf8(const wchar_t *text)
{
    // The length -1 makes the size include the closing zero: "abc" gives 4, hence a string of 3
    // bytes. A failed conversion gives 0 and an empty string.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(size > 0 ? size - 1 : 0, '\0');
    // This call writes the closing zero too, over the string's own terminator, where only a zero
    // may be written.
    if (size > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

// The resource's lines, or false when the file has none.
bool print_version(const wchar_t *file)
{
    const DWORD size = GetFileVersionInfoSizeW(file, nullptr);
    if (size == 0)
        return false;
    std::vector<unsigned char> data(size);
    if (!GetFileVersionInfoW(file, 0, size, data.data()))
        return false;
    // The queries return pointers into data, not copies, so data must outlive their use.
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void **>(&fixed), &length)
        || length < sizeof(VS_FIXEDFILEINFO))
        return false;
    // Each 32-bit half packs two numbers, the high word first: 0x00010002 prints as 1.2.
    std::printf("FileVersionNumbers=%u.%u.%u.%u\n", unsigned(HIWORD(fixed->dwFileVersionMS)),
                unsigned(LOWORD(fixed->dwFileVersionMS)), unsigned(HIWORD(fixed->dwFileVersionLS)),
                unsigned(LOWORD(fixed->dwFileVersionLS)));
    // The strings of the first language the resource lists.
    struct Translation
    {
        WORD language;
        WORD code_page;
    } *translations = nullptr;
    if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void **>(&translations), &length)
        || length < sizeof(Translation))
        return false;
    wchar_t block[64];
    // Language and code page name the block in four hex digits each: 0x0409 and 0x04b0 give
    // \StringFileInfo\040904b0\.
    swprintf(block, 64, L"\\StringFileInfo\\%04x%04x\\", translations[0].language,
             translations[0].code_page);
    for (const wchar_t *name :
         {L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName", L"LegalCopyright",
          L"OriginalFilename", L"ProductName", L"ProductVersion"}) {
        const std::wstring path = std::wstring(block) + name;
        wchar_t *value = nullptr;
        // A string the resource lacks is skipped and does not fail the file.
        if (VerQueryValueW(data.data(), path.c_str(), reinterpret_cast<void **>(&value), &length)
            && length > 0)
            std::printf("%s=%s\n", utf8(name).c_str(), utf8(value).c_str());
    }
    return true;
}

} // namespace

int main()
{
    int count = 0;
    // The wide command line keeps file names that the ANSI code page of main's own arguments could
    // not hold.
    wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    int failed = 0;
    for (int i = 1; i < count; ++i)
        if (!print_version(arguments[i])) {
            // The remaining files are still read; one failure is enough for exit code 1.
            std::fprintf(stderr, "%s: no version resource\n", utf8(arguments[i]).c_str());
            failed = 1;
        }
    // The array and its strings are one allocation, freed by this single call.
    LocalFree(arguments);
    return failed;
}
