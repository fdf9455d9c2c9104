#!/usr/bin/python3
"""SNMP agents that answer late: listens on UDP port 161 of PREFIX.1-254 and
hands each request to one real snmpd (UPSTREAM), sending its reply back from
the address asked, DELAY_MS after the request arrived. A stand-in for agents
behind a long path where the kernel has no netem to delay them with.
Usage: late_agent.py PREFIX DELAY_MS UPSTREAM_HOST UPSTREAM_PORT"""
import asyncio
import sys

prefix, delay, upstream_host, upstream_port = sys.argv[1], float(sys.argv[2]) / 1000, sys.argv[3], int(sys.argv[4])
# No request is relayed for longer than this.
REPLY_BOUND = 2.0


class Upstream(asyncio.DatagramProtocol):
    def __init__(self, reply):
        self.reply = reply

    def datagram_received(self, data, _addr):
        if not self.reply.done():
            self.reply.set_result(data)


class Listener(asyncio.DatagramProtocol):
    def connection_made(self, transport):
        self.transport = transport

    def datagram_received(self, data, addr):
        asyncio.get_running_loop().create_task(self.relay(data, addr))

    async def relay(self, data, addr):
        loop = asyncio.get_running_loop()
        arrived = loop.time()
        reply = loop.create_future()
        transport, _ = await loop.create_datagram_endpoint(
            lambda: Upstream(reply), remote_addr=(upstream_host, upstream_port))
        try:
            transport.sendto(data)
            answer = await asyncio.wait_for(reply, REPLY_BOUND)
            await asyncio.sleep(max(0.0, arrived + delay - loop.time()))
            self.transport.sendto(answer, addr)
        except asyncio.TimeoutError:
            pass
        finally:
            transport.close()


async def main():
    loop = asyncio.get_running_loop()
    for host in range(1, 255):
        await loop.create_datagram_endpoint(Listener, local_addr=(f"{prefix}.{host}", 161))
    print("listening", flush=True)
    await asyncio.Event().wait()


asyncio.run(main())
