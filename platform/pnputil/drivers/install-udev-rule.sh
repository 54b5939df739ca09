#!/bin/sh
# Installs the camera access rule beside this script and applies it to cameras already plugged in.
# Run as administrator: sudo sh install-udev-rule.sh
set -eu
here=$(cd "$(dirname "$0")" && pwd)
rule=60-velquor-cameras.rules

if [ "$(id -u)" -ne 0 ]; then
    echo "Run this script as administrator: sudo sh $0" >&2
    exit 1
fi
install -m 0644 "$here/$rule" "/etc/udev/rules.d/$rule"
udevadm control --reload-rules
udevadm trigger --subsystem-match=usb --action=add
echo "Installed /etc/udev/rules.d/$rule; unplug and replug the camera if it still cannot be opened."
