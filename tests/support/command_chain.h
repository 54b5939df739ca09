// Control table, channel handle and command handle over a camera of the main family, built the way
// the program builds them (the camera library fills the table, the command library drives it).
#pragma once

#include "wvcam.h"
#include "wvorder.h"
#include "wvsensor.h"

#include <cstdint>

struct CommandChain {
    ir_control_handle *table = nullptr;
    wvcam_handle *channel = nullptr;
    wvorder_handle *order = nullptr;

    // open_device false: the command handle exists, but nothing is open on the channel.
    bool open(uint32_t pid, bool i2c = false, bool open_device = true)
    {
        if (ir_control_handle_create(&table) != 0)
            return false;
        channel = i2c ? wvcam_i2c_usb_handle_create(table) : wvcam_usb_handle_create(table);
        dev_param p{pid, 0x3474, 0};
        if (!channel || (open_device && table->device_open(table->handle, &p) != 0))
            return false;
        order = wvorder_create_handle(table);
        return order != nullptr;
    }
    ~CommandChain()
    {
        if (order)
            wvorder_delete_handle(order);
        if (channel) {
            wvcam_usb_device_close(channel);
            wvcam_usb_handle_delete(channel);
        }
        if (table)
            ir_control_handle_delete(&table);
    }
};
