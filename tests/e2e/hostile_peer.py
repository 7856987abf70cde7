"""A peer of our own that speaks the game's wire protocol, written from its message tables
(src/RuneMessages.h, src/Network/EngineMessages.h, src/Network/GameAnnouncement.h), for
tests that attack a real game over loopback.

A message on the wire is its identifier byte followed by its fields, little-endian and
packed; the two variable-length messages carry a 16-bit length before their bytes. The
lobby's announcement is a 32-byte datagram.
"""
import socket
import struct
import threading
import time

# Identifier and field layout (struct format, little-endian) of every message.
LAYOUTS = {
    "start_game": (1, "<B"),
    "move": (2, "<HH"),
    "attack": (3, "<I"),
    "summon": (4, "<H2xBB"),
    "end_turn": (5, "<"),
    "deployed": (6, "<4I4B4B"),
    "deploy_finalize": (7, "<4I4B4B14I"),
    "timer_end": (8, "<"),
    "furious_swipe": (9, "<3I"),
    "heal": (10, "<I"),
    "meteor_strike": (11, "<ii"),
    "plasma_bolt": (12, "<5I"),
    "teleport": (13, "<Iii"),
    "upgrade": (14, "<I"),
    "wing_strike": (15, "<4I"),
    "guardian": (16, "<"),
    "aoe_heal": (17, "<5I"),
    "holy_bringer": (18, "<3I"),
    "skewer": (19, "<3I"),
    "flame_bite": (20, "<I"),
    "buff": (21, "<iiB"),
    "haste": (22, "<I"),
    "disdain": (23, "<I"),
    "weaken": (24, "<I"),
    "dispel": (25, "<I"),
    "sync_pawn": (26, "<IiiiB"),
    "coin_toss": (27, "<i"),
    "disconnect": (0xF9, "<"),
    "keep_alive": (0xFA, "<"),
    "restart": (0xFB, "<"),
    "create_object": (0xFC, "<I3f4f"),
    "destroy_object": (0xFD, "<"),
}
CHAT_ID = 0xFE
RAW_ID = 0xFF

TEAM2_KEY_BIT = 0x80000000
ANNOUNCEMENT_TAG = 12345678
WAITING, CANCELLED = 1, 2


def message(name, *fields):
    """The bytes of one message."""
    ident, layout = LAYOUTS[name]
    return bytes([ident]) + struct.pack(layout, *fields)


def chat(text):
    data = text.encode("latin-1") + b"\0"
    return bytes([CHAT_ID]) + struct.pack("<H", len(data)) + data


def pawn_key(team, class_index, position):
    """A pawn's key: the team bit, the class's name-table index, the pawn's number."""
    return (TEAM2_KEY_BIT if team == 2 else 0) | (class_index & 0x7FFF) << 16 | (position & 0xFFFF)


def announcement(address, status=WAITING, tag=ANNOUNCEMENT_TAG, second=0):
    """A lobby record: tag, zero, status, the address (zero-terminated in 16 bytes), 7 unused."""
    field = address if isinstance(address, bytes) else address.encode("latin-1")
    return struct.pack("<IIB16s7x", tag, second, status, field[:16])


class Peer:
    """One TCP connection to a hosting game. A thread reads what the host sends (unless
    told to stop reading) and another sends a keep-alive every `keep_alive` seconds (unless
    told to stay silent)."""

    def __init__(self, port, host="127.0.0.1", keep_alive=0.5, receive_buffer=None):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        if receive_buffer:
            self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)
        self.sock.settimeout(10)
        self.sock.connect((host, port))
        self.received = 0
        self.reading = threading.Event()
        self.reading.set()
        self.talking = threading.Event()
        if keep_alive:
            self.talking.set()
        self.closed = threading.Event()
        self.lock = threading.Lock()
        self.threads = [threading.Thread(target=self._read, daemon=True),
                        threading.Thread(target=self._keep_alive, args=(keep_alive or 0.5,), daemon=True)]
        for t in self.threads:
            t.start()

    def send(self, data, timeout=20):
        """Sends every byte (in pieces, as the host takes them); False when the connection
        is gone or the host took nothing for `timeout` seconds."""
        with self.lock:
            try:
                self.sock.settimeout(timeout)
                self.sock.sendall(data)
                return True
            except OSError:
                return False

    def stop_reading(self):
        self.reading.clear()

    def stop_talking(self):
        self.talking.clear()

    def close(self):
        self.closed.set()
        try:
            self.sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.sock.close()

    def _read(self):
        while not self.closed.is_set():
            if not self.reading.is_set():
                time.sleep(0.05)
                continue
            try:
                data = self.sock.recv(4096)
            except socket.timeout:
                continue
            except OSError:
                return
            if not data:
                return
            self.received += len(data)

    def _keep_alive(self, period):
        while not self.closed.wait(period):
            if self.talking.is_set() and not self.send(message("keep_alive"), timeout=1):
                return

