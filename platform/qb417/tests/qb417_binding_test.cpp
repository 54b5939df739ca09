// One process holding the QB428 camera and command libraries and all three QB417 builds: every
// export a program looks up in one of them is that file's own, never an equal name of another.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <string>

namespace
{

std::string fileOf(void *symbol)
{
    Dl_info info{};
    return symbol && dladdr(symbol, &info) && info.dli_fname ? info.dli_fname : "";
}

std::string sonameOf(void *handle)
{
    link_map *map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map)
        return "";
    for (const ElfW(Dyn) *d = map->l_ld; d->d_tag != DT_NULL; ++d)
        if (d->d_tag == DT_SONAME) {
            for (const ElfW(Dyn) *s = map->l_ld; s->d_tag != DT_NULL; ++s)
                if (s->d_tag == DT_STRTAB)
                    return reinterpret_cast<const char *>(s->d_un.d_ptr) + d->d_un.d_val;
        }
    return "";
}

} // namespace

TEST(Qb417Binding, EveryExportResolvesToItsOwnFile)
{
    struct Library {
        const char *path;
        std::vector<const char *> exports;
        void *handle = nullptr;
    } libraries[] = {
        {QB428_WVCAM, {"wvcam_version", "wvcam_camera_list", "wvcam_camera_init", "wvcam_camera_close"}},
        {QB428_WVORDER, {"wvorder_version", "wvorder_create_handle", "wvorder_delete_handle"}},
        {QB417_BASIC, {"libwvcam_version", "uvc_camera_list", "standard_cmd_read", "uvc_camera_release"}},
        {QB417_ASIC,
         {"wvcam_version", "wvcam_camera_list", "wvcam_camera_init", "wvcam_camera_close", "wvcam_frame_get",
          "i2c_usb_data_read"}},
        {QB417_ORDER,
         {"wvorder_version", "wvorder_create_handle", "wvorder_delete_handle", "basic_update_fw"}},
    };
    // As the program loads them: by path, local, in this order.
    for (Library &l : libraries) {
        l.handle = dlopen(l.path, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(l.handle, nullptr) << dlerror();
    }
    std::vector<std::string> sonames;
    for (Library &l : libraries) {
        SCOPED_TRACE(l.path);
        for (const char *name : l.exports)
            EXPECT_EQ(fileOf(dlsym(l.handle, name)), l.path) << name;
        const std::string soname = sonameOf(l.handle);
        EXPECT_FALSE(soname.empty());
        for (const std::string &other : sonames)
            EXPECT_NE(soname, other);
        sonames.push_back(soname);
    }
    // Only the interface leaves a QB417 library.
    EXPECT_EQ(dlsym(libraries[3].handle, "_ZN3uvc4openEPNS_7ContextEP13libusb_devicePPNS_12DeviceHandleE"),
              nullptr);
    EXPECT_EQ(dlsym(libraries[2].handle, "wvcam_camera_init"), nullptr) << "a basic-build name only";
    for (Library &l : libraries)
        dlclose(l.handle);
}
