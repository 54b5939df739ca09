// A device model added the way a new simulated device is (see README): descriptors, a vendor
// request handler, and re-enumeration as another device.
#include "sim_internal.h"
#include "sim_test_util.h"

namespace
{

using namespace vqsim;

// A minimal vendor-class device: one interface without endpoints.
class ToyDevice : public SimDevice
{
public:
    // Fills in the identity and descriptors, then installs the vendor handler. The product ID is
    // stored low byte first, so 0x4281 becomes 0x81, 0x42. The handler captures this object's
    // address, so a copied device would still answer through the original.
    explicit ToyDevice(uint16_t productId, bool detaches)
    {
        model = "toy";
        vid = 0x3474;
        pid = productId;
        manufacturer = "Calvenda";
        product = "Toy";
        serial = "TOY1";
        deviceDescriptor = {18,
                            1,
                            0x00,
                            0x02,
                            0,
                            0,
                            0,
                            64,
                            0x74,
                            0x34,
                            static_cast<uint8_t>(pid),
                            static_cast<uint8_t>(pid >> 8),
                            0,
                            1,
                            1,
                            2,
                            3,
                            1};
        configDescriptor = {9, 2, 18, 0, 1, 1, 0, 0x80, 50, 9, 4, 0, 0, 0, 0xFF, 0, 0, 0};
        strings = {"", manufacturer, product, serial};
        vendorHandler = [this, detaches](const Setup &s, uint8_t *data, int length) -> int {
            // Checked before the request is examined, so an armed fault fails whichever vendor
            // request comes next and is used up by it.
            if (takeFault("bad_crc"))
                return LIBUSB_ERROR_PIPE;
            // The direction and the length are both checked before the write, so data is not
            // touched for an outgoing or empty request. The return value is the number of bytes
            // supplied.
            if (s.bRequest == 1 && (s.bmRequestType & 0x80) && length >= 1) {
                data[0] = 0x5A;
                return 1;
            }
            if (s.bRequest == 2 && detaches) { // "detach": answer, then come back as 0x0010
                // The replacement is built with detaches set to false, so the same request on it
                // falls through to the pipe error and cannot start another round.
                reenumerateAs = std::make_shared<ToyDevice>(0x0010, false);
                return 0;
            }
            return LIBUSB_ERROR_PIPE;
        };
    }
};

TEST(SimModel, RegisteredModelAnswersVendorRequestsAndReenumerates)
{
    // The name has to be registered before the reset that asks for it. The factory ignores its
    // arguments and builds a new device on each call.
    registerModel(
        "toy", [](const std::string &, const void *) { return std::make_shared<ToyDevice>(0x4281, true); });
    ASSERT_EQ(velquor_sim_reset(R"({"devices":["toy"]})"), 0);
    int firstId = firstDeviceId();
    SimContext c;
    libusb_device_handle *h = openDevice(c.ctx, 0x3474, 0x4281);
    ASSERT_NE(h, nullptr);
    uint8_t b = 0;
    EXPECT_EQ(libusb_control_transfer(h, 0xC0, 1, 0, 0, &b, 1, 100), 1);
    EXPECT_EQ(b, 0x5A);
    // A model's own fault becomes known to velquor_sim_fault once registered.
    EXPECT_EQ(velquor_sim_fault(firstId, "bad_crc", 1), LIBUSB_ERROR_INVALID_PARAM);
    registerFaultKind("bad_crc");
    ASSERT_EQ(velquor_sim_fault(firstId, "bad_crc", 1), 0);
    EXPECT_EQ(libusb_control_transfer(h, 0xC0, 1, 0, 0, &b, 1, 100), LIBUSB_ERROR_PIPE);
    EXPECT_EQ(libusb_control_transfer(h, 0xC0, 1, 0, 0, &b, 1, 100), 1);
    EXPECT_EQ(libusb_control_transfer(h, 0x40, 2, 0, 0, nullptr, 0, 100), 0); // answered before it leaves
    // The old handle does not follow the device to its new identity. It stays open but useless and
    // still has to be closed.
    EXPECT_EQ(libusb_control_transfer(h, 0xC0, 1, 0, 0, &b, 1, 100), LIBUSB_ERROR_NO_DEVICE);
    libusb_close(h);
    // The replacement gets a new id, so one remembered from before the detach must be looked up
    // again.
    EXPECT_NE(firstDeviceId(), firstId);
    libusb_device_handle *dfu = openDevice(c.ctx, 0x3474, 0x0010);
    ASSERT_NE(dfu, nullptr);
    EXPECT_EQ(libusb_control_transfer(dfu, 0x40, 2, 0, 0, nullptr, 0, 100), LIBUSB_ERROR_PIPE);
    libusb_close(dfu);
}

TEST(SimModel, ResetIntoAnotherDeviceAnswersNotFound)
{
    // Changes identity on a bus reset instead of a vendor request, by setting the same member from
    // the reset hook.
    struct Resetting : ToyDevice {
        Resetting() : ToyDevice(0x4281, false) {}
        void onReset() override { reenumerateAs = std::make_shared<ToyDevice>(0x4010, false); }
    };
    registerModel("toy-reset",
                  [](const std::string &, const void *) { return std::make_shared<Resetting>(); });
    ASSERT_EQ(velquor_sim_reset("toy-reset"), 0);
    SimContext c;
    libusb_device_handle *h = openDevice(c.ctx, 0x3474, 0x4281);
    ASSERT_NE(h, nullptr);
    // For libusb this result means the handle is no longer valid and the device must be found and
    // opened again, as is done below under the new product ID.
    EXPECT_EQ(libusb_reset_device(h), LIBUSB_ERROR_NOT_FOUND);
    libusb_close(h);
    libusb_device_handle *boot = openDevice(c.ctx, 0x3474, 0x4010);
    EXPECT_NE(boot, nullptr);
    libusb_close(boot);
}

} // namespace
