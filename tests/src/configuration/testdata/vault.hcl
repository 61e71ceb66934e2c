/* One node. */
UI = true
max_lease_ttl = "768h" // a month
ratio = 1.0
listener "tcp" { address = "${env("HOST")}:8200", ciphers = ["a", "b",] }
retry_join { port = 1 }
retry_join { port = 2 }
banner = <<-TEXT
    Keep
      out
    TEXT
