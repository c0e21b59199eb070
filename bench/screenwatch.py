"""What the bench scripts share: a private X server, and timing a program's first paint.

A program's window is found by its title; its pixels are captured over and over on one
connection to the server (bench/paintwatch.cpp, about a millisecond a capture) until they
have not changed for a second. The window is first painted at the first capture that
already shows the final pixels. Peak memory is the process's VmHWM at that moment.
"""

import os
import subprocess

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


def watcher(build):
    """The window watcher of a build (bench/paintwatch.cpp)."""
    path = os.path.join(build, "bin", "paintwatch")
    if not os.path.exists(path):
        raise BenchError(f"{path} is missing; build the project first")
    return path


def run_once(command, title, min_width, env, cwd, watch):
    """Runs a program under the watcher `watch` until its window has settled: (first shown,
    first paint, peak KiB, main thread's processor time by the first paint), times in seconds
    from exec."""
    done = subprocess.run([watch, title, str(min_width)] + command, env=env, cwd=cwd,
                          capture_output=True, text=True, timeout=TIMEOUT + 2 * STOP_BOUND)
    if done.returncode != 0:
        raise BenchError(done.stderr.strip() or f"{command[0]}: status {done.returncode}")
    shown, first_paint, peak, cpu = done.stdout.split()
    return float(shown), float(first_paint), int(peak) or None, float(cpu)


def program_env(display, work, **extra):
    """The environment a measured program runs in: the private display, private folders."""
    env = dict(os.environ, DISPLAY=display, QUORVEL_SYSTEM_LOCALE="en_US",
               XDG_RUNTIME_DIR=os.path.join(work, "run"),
               XDG_STATE_HOME=os.path.join(work, "state"),
               XDG_CONFIG_HOME=os.path.join(work, "config"), **extra)
    env.pop("QT_QPA_PLATFORM", None)
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    return env
