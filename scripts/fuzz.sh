#!/usr/bin/env bash
# Fuzzes the device-answer parsers, the answer dispatch, the FTP reply reader
# and the task-file reader, SECONDS (default 60) in all, shared between them,
# with clang's libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer,
# in its own build folder build-fuzz. Any finding fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build_dir=build-fuzz
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all"
targets=(answer_parsers answer_dispatch ftp_replies task_file)

cc=$(command -v clang-14 || command -v clang)
cxx=$(command -v clang++-14 || command -v clang++)
cmake -S . -B "$build_dir" -DLODESTAR_FUZZ=ON -DLODESTAR_WERROR=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_C_FLAGS="$sanitizers -fsanitize=fuzzer-no-link" \
  -DCMAKE_CXX_FLAGS="$sanitizers -fsanitize=fuzzer-no-link" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" >/dev/null
cmake --build "$build_dir" --target "${targets[@]/%/_fuzz}" -j"${JOBS:-4}"

# Seeds: well-formed answers of every code, written fresh each run. The
# parsers take one datagram; the dispatch takes a prelude (gates, remembered
# device MAC, connect script) and frames of control byte, length, datagram.
seeds="$build_dir/fuzz-seeds"
rm -rf "$seeds"
for target in "${targets[@]}"; do
  mkdir -p "$seeds/$target" "$build_dir/fuzz-corpus/$target"
done
python3 - "$seeds" <<'PY'
import os, struct, sys

out = sys.argv[1]
# The dispatch target's first adapter; the device lies on its subnet.
adapter = bytes.fromhex("001a2b3c4d5e")
device = bytes.fromhex("021122334455")

def answer(code, body, version=2):
    return struct.pack(">HBB", 0x42, version, code) + adapter + struct.pack(">H", 12 + len(body)) + body

def addr(text):
    return bytes(int(o) for o in text.split("."))

host = b"nas-one".ljust(16, b"\0")
network = device + bytes([1, 0]) + host + addr("192.0.2.20") + addr("255.255.255.0") + addr("192.0.2.254")
unreachable = device + bytes([4, 0]) + host + addr("192.0.2.20") + addr("255.255.255.0") + addr("192.0.2.254")
dns = addr("192.0.2.53") + addr("0.0.0.0")
discovery_text = (b"DEV_ID:2.1.0\tMOD_ID:Heron-2\tKEY:S0VZ\tIP_2:33554442\tMAC_2:135458@3359830\t"
                  b"DeviceNum:2\tftpPort:21\tNAS_ID:1@2\tisWireless:Y\tpkgInstalled:a;b;\tbayNum:2")
answers = {
    "discovery": answer(0x02, network + b"\x01" + dns + discovery_text),
    "discovery-v1": answer(0x02, network + b"\x01" + dns + discovery_text, version=1),
    "discovery-unreachable": answer(0x02, unreachable + b"\x01" + dns + b"MOD_ID:Heron-2\tcustomer:bramble"),
    "settings": answer(0x04, network + dns + b"DDNS:1\tPPPoE_IP:67305985"),
    "network": answer(0x06, network + dns + b"ERROR:NetworkSetting\tInitHDD:1"),
    "network-wizard": answer(0x06, network + dns + b"ERROR:WizardNetworkSetting"),
    "initialisation": answer(0x08, device + b"\x05\x01" + b"MOD_ID:Heron-2"),
    "progress": answer(0x09, device + b"\x07\x32\x03" + b"ERROR:none"),
    "login": answer(0x42, b"ERRCODE:0\tSHARELIST:public,rw;media,r;\tISADMIN:Yes"),
    "wizard": answer(0x4a, network + dns + b"\tShareList:a,rw;\tAddedUsers:u;\tERR_CODE:0"),
}
for name, data in answers.items():
    with open(os.path.join(out, "answer_parsers", name), "wb") as f:
        f.write(data)

# Gate bits: 1 configuration answer awaited, 2 network answer awaited,
# 4 device remembered, 8 stored job address, 16 all customers, 32 automatic
# choice, 64 wizard pages, 128 password change.
def dispatch(gates, script, *frames):
    data = bytes([gates]) + device + bytes([script])
    for control, datagram in frames:
        data += bytes([control]) + struct.pack(">H", len(datagram)) + datagram
    return data

everything = [(0, a) for a in answers.values()]
sequences = {
    "discovery": dispatch(0x20, 0x00, (0, answers["discovery"])),
    "discovery-remembered": dispatch(0x0c, 0xf0, (0, answers["discovery"]), (0, answers["discovery-v1"])),
    "discovery-tested": dispatch(0x30, 0xa5, (0, answers["discovery-unreachable"]), (0, answers["login"])),
    "settings": dispatch(0x01, 0x30, (0, answers["settings"]), (8, answers["settings"])),
    "network": dispatch(0x02, 0x00, (0, answers["network"]), (0, answers["network-wizard"])),
    "progress": dispatch(0xc0, 0x00, (0, answers["progress"])),
    "login-wizard": dispatch(0x20, 0x00, (0, answers["discovery"]), (0, answers["login"]), (0, answers["wizard"])),
    "rediscover": dispatch(0x24, 0xf5, (0, answers["discovery-unreachable"]), (4, answers["discovery"]), (4, answers["login"])),
    "everything": dispatch(0xff, 0x96, *everything),
}
for name, data in sequences.items():
    with open(os.path.join(out, "answer_dispatch", name), "wb") as f:
        f.write(data)

# The reply reader's first byte sets the piece size of what follows.
replies = {
    "login": b"\x07220 Ready\r\n331 Password\r\n230 In\r\n",
    "multi": b"\x02211-Features:\r\n SIZE\r\n 211 inside\r\n211 End\r\n",
    "passive": b"\x10227 Entering Passive Mode (192,0,2,20,195,80).\r\n",
    "size": b"\x00213 1234\r\n213 77 bytes\n550 No\r\n",
    "folder": b"\x05257 \"/home/fe\"\"rry\" is current.\r\n257-\"/a\"\r\n257 end\r\n",
}
for name, data in replies.items():
    with open(os.path.join(out, "ftp_replies", name), "wb") as f:
        f.write(data)

task_file = (
    "[Info]\nTask_Num=2\n"
    "[Task-0]\nFileName=/home/u/a.jpg\nAccount=anna\nPassword=c2VjcmV0\n"
    "Destination=photo/2026-12-12/a.jpg\nIP=192.0.2.20\nMAC=00:11:22:33:44:55\nPort=21\n"
    "[Task-1]\nFileName=\" /home/u/b c\"\nDestination=public/b\\tc\nPort=x\n"
    "[Drop-0]\nDirChosen=1\nShare=Media\nAccount=anna\nPassword=c2VjcmV0\nIP=192.0.2.20\n"
    "MAC=00:11:22:33:44:55\nPort=21\nShareList=public,rw;photo,rw;\nRoutedUpTo=/home/u/Trip/day1/a.jpg\n"
    "Path-0=/home/u/Trip\nPath-1=/home/u/notes.txt\n"
    "[Drop-1]\nPath-0=/x.mp3\nPath-7=/y.jpg\n"
)
with open(os.path.join(out, "task_file", "queue"), "w", encoding="utf-8") as f:
    f.write(task_file)
PY

# A datagram is at most the packet size; the dispatch's inputs hold a few;
# a reply is read up to 64 KiB, and a task file of a few tasks and drops.
declare -A max_len=([answer_parsers]=4312 [answer_dispatch]=12288 [ftp_replies]=70000 [task_file]=8192)
declare -A dict=([answer_parsers]=answer_keys [answer_dispatch]=answer_keys [ftp_replies]=ftp_replies
  [task_file]=task_file)
# The time is shared; a target given 0 would run without end, so each gets
# at least 1 second.
share=$(( seconds / ${#targets[@]} > 0 ? seconds / ${#targets[@]} : 1 ))
declare -A budget
left=$seconds
for target in "${targets[@]}"; do
  budget[$target]=$share
  left=$(( left - share ))
done
(( left > 0 )) && budget[answer_dispatch]=$(( share + left ))
for target in "${targets[@]}"; do
  echo "== $target for ${budget[$target]}s"
  "$build_dir/bin/${target}_fuzz" \
    -max_total_time="${budget[$target]}" -max_len="${max_len[$target]}" -timeout=10 -rss_limit_mb=2048 \
    -dict="tests/fuzz/${dict[$target]}.dict" -artifact_prefix="$build_dir/$target-" \
    -print_final_stats=1 \
    "$build_dir/fuzz-corpus/$target" "$seeds/$target"
done
