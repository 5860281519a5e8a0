#!/usr/bin/env bash
# Fuzzes the device-answer parsers for SECONDS (default 60) with clang's
# libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer, in its own
# build folder build-fuzz. Any finding fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build_dir=build-fuzz
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all"

cc=$(command -v clang-14 || command -v clang)
cxx=$(command -v clang++-14 || command -v clang++)
cmake -S . -B "$build_dir" -DLODESTAR_FUZZ=ON -DLODESTAR_WERROR=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_C_FLAGS="$sanitizers -fsanitize=fuzzer-no-link" \
  -DCMAKE_CXX_FLAGS="$sanitizers -fsanitize=fuzzer-no-link" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" >/dev/null
cmake --build "$build_dir" --target answer_parsers_fuzz -j"${JOBS:-4}"

# Seeds: one well-formed answer of every code, written fresh each run.
seeds="$build_dir/fuzz-seeds"
corpus="$build_dir/fuzz-corpus"
rm -rf "$seeds"
mkdir -p "$seeds" "$corpus"
python3 - "$seeds" <<'PY'
import os, struct, sys

out = sys.argv[1]
adapter = bytes.fromhex("001a2b3c4d5e")
device = bytes.fromhex("021122334455")

def answer(code, body):
    return struct.pack(">HBB", 0x42, 2, code) + adapter + struct.pack(">H", 12 + len(body)) + body

def addr(text):
    return bytes(int(o) for o in text.split("."))

host = b"nas-one".ljust(16, b"\0")
network = device + bytes([1, 0]) + host + addr("192.168.1.20") + addr("255.255.255.0") + addr("192.168.1.1")
discovery_text = (b"DEV_ID:2.1.0\tMOD_ID:Heron-2\tKEY:S0VZ\tIP_2:33554442\tMAC_2:135458@3359830\t"
                  b"DeviceNum:2\tftpPort:21\tNAS_ID:1@2\tisWireless:Y\tpkgInstalled:a;b;\tbayNum:2")
seeds = {
    "discovery": answer(0x02, network + b"\x01" + addr("8.8.8.8") + addr("8.8.4.4") + discovery_text),
    "settings": answer(0x04, network + addr("8.8.8.8") + addr("8.8.4.4") + b"DDNS:1\tPPPoE_IP:67305985"),
    "network": answer(0x06, network + addr("8.8.8.8") + addr("8.8.4.4") + b"ERROR:NetworkSetting\tInitHDD:1"),
    "initialisation": answer(0x08, device + b"\x05\x01" + b"MOD_ID:Heron-2"),
    "progress": answer(0x09, device + b"\x07\x32\x03" + b"ERROR:none"),
    "login": answer(0x42, b"ERRCODE:0\tSHARELIST:public,rw;media,r;\tISADMIN:Yes"),
    "wizard": answer(0x4a, network + addr("8.8.8.8") + addr("8.8.4.4") + b"\tShareList:a,rw;\tAddedUsers:u;\tERR_CODE:0"),
}
for name, data in seeds.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
PY

"$build_dir/bin/answer_parsers_fuzz" \
  -max_total_time="$seconds" -max_len=4312 -timeout=10 -rss_limit_mb=2048 \
  -dict=tests/fuzz/answer_keys.dict -artifact_prefix="$build_dir/" \
  -print_final_stats=1 \
  "$corpus" "$seeds"
