// Update packages for the engine tests: members written to disk, digested with md5sum, described
// by a manifest and zipped with python3's zipfile.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

inline std::string run_command(const std::string &cmd)
{
    FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return "";
    std::string out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p))
        out.append(buf, n);
    pclose(p);
    return out;
}

inline std::vector<uint8_t> pattern(size_t n, int seed)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t((i * 13 + seed) ^ (i >> 7));
    return v;
}

// A firmware image: kind (4 bytes), firmware version text at 4, package version text at 36.
inline std::vector<uint8_t> firmware_image(const uint8_t (&magic)[4], const std::string &fw,
                                           const std::string &pkg, size_t body = 9000)
{
    std::vector<uint8_t> v = pattern(68 + body, 3);
    std::copy(magic, magic + 4, v.begin());
    std::fill(v.begin() + 4, v.begin() + 68, 0);
    std::copy(fw.begin(), fw.end(), v.begin() + 4);
    std::copy(pkg.begin(), pkg.end(), v.begin() + 36);
    return v;
}

class PackageBuilder
{
public:
    explicit PackageBuilder(fs::path dir) : dir_(std::move(dir)) { fs::create_directories(dir_ / "m"); }

    // Adds a member and returns its MD5 as md5sum prints it.
    std::string add(const std::string &name, const std::vector<uint8_t> &bytes)
    {
        const fs::path p = dir_ / "m" / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
        members_.push_back(name);
        return run_command("md5sum '" + p.string() + "'").substr(0, 32);
    }

    // Writes the zip: the manifest under its name first, then the members.
    std::string zip(const std::string &manifest_name, const std::string &manifest,
                    const std::string &zip_name)
    {
        std::ofstream(dir_ / "m" / manifest_name) << manifest;
        const fs::path zip = dir_ / zip_name;
        std::string script =
            "import zipfile\nz = zipfile.ZipFile('" + zip.string() + "', 'w', zipfile.ZIP_DEFLATED)\n";
        script += "z.write('" + (dir_ / "m" / manifest_name).string() + "', '" + manifest_name + "')\n";
        for (const auto &m : members_)
            script += "z.write('" + (dir_ / "m" / m).string() + "', '" + m + "')\n";
        script += "z.close()\n";
        std::ofstream(dir_ / "zip.py") << script;
        run_command("python3 '" + (dir_ / "zip.py").string() + "'");
        return zip.string();
    }

private:
    fs::path dir_;
    std::vector<std::string> members_;
};
