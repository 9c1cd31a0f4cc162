"""Prints a digest of the screen's pixels in a rectangle, read straight from the X server.

screen_box.py X0 Y0 X1 Y1

A few pixels cost far less than a picture of the whole screen, which matters when a peer
watches one small place for a change frame after frame.
"""
import ctypes
import hashlib
import sys


class XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, up to those read here.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


def main():
    x0, y0, x1, y1 = map(int, sys.argv[1:5])
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XGetImage.restype = ctypes.POINTER(XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("no X display")
    all_planes, z_pixmap = 2**64 - 1, 2
    image = x11.XGetImage(display, x11.XDefaultRootWindow(display), x0, y0, x1 - x0, y1 - y0, all_planes, z_pixmap)
    if not image:
        sys.exit("the rectangle could not be read")
    pixels = ctypes.string_at(image.contents.data, image.contents.bytes_per_line * image.contents.height)
    print(hashlib.sha1(pixels).hexdigest())


if __name__ == "__main__":
    main()
