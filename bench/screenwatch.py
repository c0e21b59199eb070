"""What the bench scripts share: a private X server, and timing a program's first paint.

A program's window is found by its title; its pixels are captured over and over (xwd) until
they have not changed for a second. The window is first painted at the first capture that
already shows the final pixels. Peak memory is the process's VmHWM at that moment.
"""

import hashlib
import os
import re
import subprocess
import time

SETTLE = 1.0  # seconds without a change that count as settled
TIMEOUT = 60.0
STOP_BOUND = 10.0  # seconds a program or the server is given to end after SIGTERM


class BenchError(Exception):
    pass


def start_xvfb(work, log_name="xvfb.log"):
    """Starts Xvfb on a display that the server chooses itself (one no other server has), so
    that runs side by side never meet; returns (process, ":N")."""
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
         "-noreset"],
        pass_fds=(write_fd,), stderr=open(os.path.join(work, log_name), "w"))
    os.close(write_fd)
    answer = b""
    while not answer.endswith(b"\n"):
        chunk = os.read(read_fd, 16)
        if not chunk:
            break
        answer += chunk
    os.close(read_fd)
    if answer.endswith(b"\n"):
        return xvfb, ":" + answer.decode().strip()
    xvfb.wait()
    raise BenchError("Xvfb did not start")


def stop(process):
    """Ends a process with SIGTERM, so that it can clean up (an X server its socket)."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=STOP_BOUND)
        except subprocess.TimeoutExpired:
            raise BenchError(f"process {process.pid} did not end after SIGTERM")


def stop_program(process):
    """Ends a measured program: SIGTERM, and SIGKILL only if it ignores that."""
    try:
        stop(process)
    except BenchError:
        process.kill()
        process.wait()


def find_window(title, min_width):
    out = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True,
                         text=True).stdout
    for line in out.splitlines():
        m = re.match(r'\s+(0x[0-9a-f]+) "(.*)": \(.*\)\s+(\d+)x(\d+)', line)
        if m and m.group(2) == title and int(m.group(3)) >= min_width:
            info = subprocess.run(["xwininfo", "-id", m.group(1)], capture_output=True,
                                  text=True).stdout
            if "IsViewable" in info:
                return m.group(1)
    return None


def capture(window):
    shot = subprocess.run(["xwd", "-id", window, "-silent"], capture_output=True).stdout
    # The header (name, place, size) stays the same while the window does.
    return hashlib.md5(shot).hexdigest() if shot else None


def peak_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def run_once(command, title, min_width, env, cwd):
    """Runs a program until its window has settled: (first shown, first paint, peak KiB),
    times in seconds from exec."""
    start = time.perf_counter()
    proc = subprocess.Popen(command, env=env, cwd=cwd, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    try:
        window = None
        while window is None:
            if proc.poll() is not None:
                raise BenchError(f"{command[0]} ended with status {proc.returncode}")
            if time.perf_counter() - start > TIMEOUT:
                raise BenchError(f"{command[0]}: no window")
            window = find_window(title, min_width)
        shown = time.perf_counter() - start
        frames = []
        while True:
            now = time.perf_counter()
            digest = capture(window)
            frames.append((now - start, digest))
            if now - start > TIMEOUT:
                raise BenchError(f"{command[0]}: window never settled")
            changed = [t for t, d in frames if d != frames[-1][1]]
            if digest and (not changed or now - start - max(changed) > SETTLE) and \
                    frames[0][0] + SETTLE < now - start:
                break
        final = frames[-1][1]
        first_paint = next(t for t, d in frames if d == final)
        return shown, first_paint, peak_kib(proc.pid)
    finally:
        stop_program(proc)


def program_env(display, work, **extra):
    """The environment a measured program runs in: the private display, private folders."""
    env = dict(os.environ, DISPLAY=display, QUORVEL_SYSTEM_LOCALE="en_US",
               XDG_RUNTIME_DIR=os.path.join(work, "run"),
               XDG_STATE_HOME=os.path.join(work, "state"),
               XDG_CONFIG_HOME=os.path.join(work, "config"), **extra)
    env.pop("QT_QPA_PLATFORM", None)
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    return env
