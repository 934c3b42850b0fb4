#!/usr/bin/env python3
"""Prints the file version and the language that a Windows program's
VERSIONINFO resource gives, as Windows Installer's File table wants them:

  pe_file_version.py PROGRAM      ->  1.0.0.0 1049

The version is VS_FIXEDFILEINFO's FILEVERSION, the language that of the
first Translation in VarFileInfo (a decimal LANGID). Fails when the program
has no such resource. The resource is found through the PE's own resource
directory, not by searching the file for a signature."""

import struct
import sys

RT_VERSION = 16


def fail(message):
    sys.exit(f"pe_file_version.py: {message}")


def version_resource(image):
    if image[:2] != b"MZ":
        fail("not a Windows program (no MZ header)")
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    if image[pe:pe + 4] != b"PE\0\0":
        fail("not a PE file")
    sections, optional_size = struct.unpack_from("<H12xH", image, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", image, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)  # PE32+ or PE32
    resource_rva, _ = struct.unpack_from("<II", image, directories + 2 * 8)
    if resource_rva == 0:
        fail("no resources")
    table = optional + optional_size

    def offset(rva):
        for index in range(sections):
            _, virtual_size, address, raw_size, raw = struct.unpack_from("<8sIIII", image, table + 40 * index)
            if address <= rva < address + max(virtual_size, raw_size):
                return raw + rva - address
        fail(f"address {rva:#x} in no section")

    base = offset(resource_rva)

    def entries(directory):
        named, numbered = struct.unpack_from("<HH", image, base + directory + 12)
        for index in range(named + numbered):
            name, target = struct.unpack_from("<II", image, base + directory + 16 + 8 * index)
            yield name, target

    # Type, then name, then language: the first of each below the version type.
    for name, target in entries(0):
        if name == RT_VERSION and target & 0x80000000:
            level = target & 0x7FFFFFFF
            for _ in range(2):
                _, target = next(entries(level))
                level = target & 0x7FFFFFFF
            data_rva, size = struct.unpack_from("<II", image, base + target)
            start = offset(data_rva)
            return image[start:start + size]
    fail("no VERSIONINFO resource")


def aligned(position):
    return (position + 3) & ~3


def read_block(data, start):
    """A VERSIONINFO block at start: its key, value and children's span."""
    length, value_length, kind = struct.unpack_from("<HHH", data, start)
    end_of_key = data.index(b"\0\0", start + 6)
    while (end_of_key - start) % 2:  # UTF-16: a terminator on an even byte
        end_of_key = data.index(b"\0\0", end_of_key + 1)
    key = data[start + 6:end_of_key].decode("utf-16-le")
    value = aligned(end_of_key + 2)
    value_bytes = value_length * (2 if kind == 1 else 1)
    return key, data[value:value + value_bytes], aligned(value + value_bytes), start + length


def children(data, first, end):
    while first < end:
        key, value, inner, block_end = read_block(data, first)
        yield key, value, inner, block_end
        first = aligned(block_end)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: pe_file_version.py PROGRAM")
    with open(sys.argv[1], "rb") as file:
        data = version_resource(file.read())
    key, fixed, inner, end = read_block(data, 0)
    if key != "VS_VERSION_INFO" or len(fixed) < 16:
        fail("the version resource has no VS_FIXEDFILEINFO")
    signature, _, most, least = struct.unpack_from("<IIII", fixed)
    if signature != 0xFEEF04BD:
        fail("VS_FIXEDFILEINFO without its signature")
    version = f"{most >> 16}.{most & 0xFFFF}.{least >> 16}.{least & 0xFFFF}"
    for name, _, var_inner, var_end in children(data, inner, end):
        if name != "VarFileInfo":
            continue
        for var, value, _, _ in children(data, var_inner, var_end):
            if var == "Translation" and len(value) >= 4:
                print(version, struct.unpack_from("<H", value)[0])
                return
    fail("the version resource names no language (VarFileInfo\\Translation)")


main()
