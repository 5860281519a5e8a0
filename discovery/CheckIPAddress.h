#pragma once

// Whether a typed network field (address, mask, gateway, DNS server) is a
// dotted IPv4 address: four decimal numbers from 0 to 255 joined by single
// dots, without leading zeros, signs, spaces or surrounding dots.
// Returns 0 when it is, 1 when it is not or when text is null.
int CheckIPAddress(const char* text);
